#!/usr/bin/env bash
# Writing a PICS file of 200 photos of about 1 MB each, without and with thumbnails (made on all
# cores), against cat of the same pictures into one file. Every output is checked to hold the
# pictures byte for byte where the layout puts them. Then the reader: a set of 1,000 photos opened
# in the viewer against cp of the set (below).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_built

driver="$BENCH_BIN/pics_driver"
export work="$BENCH_OUT/pics"
export photos="$work/photos"
mkdir -p "$work"
if [ ! -f "$photos/.done" ]; then
  rm -rf "$photos"
  QT_QPA_PLATFORM=offscreen "$driver" make "$photos" 200
  touch "$photos/.done"
fi
export QT_QPA_PLATFORM=offscreen
files=($(ls "$photos"/*.jpg | sort))
[ ${#files[@]} -eq 200 ] || { echo "made ${#files[@]} photos, not 200"; exit 1; }
cat "${files[@]}" > /dev/null
size="$(du -sm "$photos" | cut -f1) MiB, 200 photos"
export BENCH_DRIVER="$driver"

check_plain() {
  "$BENCH_DRIVER" check "$work/set.pics" "$photos"
  local r=$?
  rm -f "$work/set.pics"
  return $r
}
check_thumbs() {
  "$BENCH_DRIVER" check "$work/set.pics" "$photos" thumbs
  local r=$?
  rm -f "$work/set.pics"
  return $r
}
export -f check_plain check_thumbs

bench_step "PICS file, no thumbnails" "$size" \
  --ours kestrun "$driver write $work/set.pics $photos" --check kestrun check_plain \
  --peer cat "cat ${files[*]} > $work/cat.out" --check cat "rm -f $work/cat.out" --goal-peer 1.5 --goal-mem 64
bench_step "PICS file, thumbnails" "$size" \
  --ours kestrun "$driver write $work/set.pics $photos thumbs" --check kestrun check_thumbs \
  --peer cat "cat ${files[*]} > $work/cat.out" --check cat "rm -f $work/cat.out" --goal-mem 200

# Opening a set of 1,000 photos (about 1 GB) in the viewer, every picture (and thumbnail) extracted
# and the strip's first page drawn, against copying the set once with cp. The extracted files are
# checked byte for byte against the photos.
export many="$work/photos1000"
if [ ! -f "$many/.done" ]; then
  rm -rf "$many"
  mkdir -p "$many"
  jobs=${BENCH_JOBS:-8}
  per=$(( (1000 + jobs - 1) / jobs ))
  for ((j = 0; j < jobs; j++)); do
    first=$((j * per)) count=$per
    [ $((first + count)) -le 1000 ] || count=$((1000 - first))
    [ "$count" -gt 0 ] && "$driver" make "$many" "$count" "$first" &
  done
  wait
  [ "$(find "$many" -name '*.jpg' | wc -l)" -eq 1000 ] || { echo "the photos were not all made" >&2; exit 1; }
  touch "$many/.done"
fi
for layout in xyz abc; do
  if [ ! -f "$work/read-$layout.pics" ]; then
    "$driver" write "$work/read-$layout.pics.part" "$many" $([ $layout = abc ] && echo thumbs)
    mv "$work/read-$layout.pics.part" "$work/read-$layout.pics"
  fi
done
cat "$work"/read-*.pics > /dev/null
readsize="$(du -sm "$work/read-xyz.pics" | cut -f1) MiB, 1,000 photos"
mkdir -p "$work/temp"
rm -rf "${work:?}/temp/"*

check_open() {
  "$BENCH_DRIVER" extracted "$work/temp" "$many" "$@"
  local r=$?
  rm -rf "${work:?}/temp"
  mkdir -p "$work/temp"
  return $r
}
check_open_thumbs() { check_open thumbs; }
export -f check_open check_open_thumbs

# A screen 1280 pixels high gives the strip a page of 13.
cat > "$work/screen.json" <<'JSON'
{"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1280, "logicalDpi": 96}]}
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
bench_step "PICS file opened, no thumbnails" "$readsize" \
  --ours kestrun "$driver open $work/read-xyz.pics $work/temp" --check kestrun check_open \
  --cp "cp $work/read-xyz.pics $work/copy.pics" --check cp "rm -f $work/copy.pics" --goal-cp 1.5 --goal-mem 200
bench_step "PICS file opened, thumbnails" "$(du -sm "$work/read-abc.pics" | cut -f1) MiB, 1,000 photos" \
  --ours kestrun "$driver open $work/read-abc.pics $work/temp" --check kestrun check_open_thumbs \
  --cp "cp $work/read-abc.pics $work/copy.pics" --check cp "rm -f $work/copy.pics" --goal-cp 1.5 --goal-mem 200
