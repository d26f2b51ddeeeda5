#!/usr/bin/env bash
# Writing a PICS file of 200 photos of about 1 MB each, without and with thumbnails (made on all
# cores), against cat of the same pictures into one file. Every output is checked to hold the
# pictures byte for byte where the layout puts them.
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
