#!/usr/bin/env bash
# The preview strip on a folder of 1,000 photos of 12 megapixels (4000 x 3000 JPEG) on a screen
# 1280 pixels high (a page of 13): its first page, and its first page then paging to the last,
# against an outside program doing the same work: vipsthumbnail making the same pages' thumbnails
# at the slot's size (97 x 80). Goals: a page of 13 under a second and no slower than vipsthumbnail,
# peak memory under 200 MiB. Then a picture window on a 24-megapixel photo through its zoom levels
# and flips, against reading it and scaling it to each level with Qt.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install libvips-tools
bench_built

driver="$BENCH_BIN/viewer_driver"
work="$BENCH_OUT/viewer"
photos="$work/photos"
mkdir -p "$work"
if [ ! -f "$photos/.done" ]; then
  rm -rf "$photos"
  mkdir -p "$photos"
  jobs=${BENCH_JOBS:-8}
  per=$(( (1000 + jobs - 1) / jobs ))
  for ((j = 0; j < jobs; j++)); do
    first=$((j * per)) count=$per
    [ $((first + count)) -le 1000 ] || count=$((1000 - first))
    [ "$count" -gt 0 ] && QT_QPA_PLATFORM=offscreen "$driver" make "$photos" "$first" "$count" &
  done
  wait
  [ "$(find "$photos" -name '*.jpg' | wc -l)" -eq 1000 ] || { echo "the photos were not all made" >&2; exit 1; }
  touch "$photos/.done"
fi
cat "$photos"/*.jpg > /dev/null

# A screen 1280 pixels high gives the strip a page of 13.
cat > "$work/screen.json" <<'JSON'
{"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1280, "logicalDpi": 96}]}
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
size="$(du -sm "$photos" | cut -f1) MiB, 1,000 photos"
# The strip's pages in its order (by name): the first 13 and the last 13 pictures.
mapfile -t pictures < <(cd "$photos" && ls -- *.jpg | sort)
first=("${pictures[@]:0:13}") last=("${pictures[@]: -13}")
export thumbs="$work/thumbs"
mkdir -p "$thumbs"
vips_page() { echo "cd $photos && vipsthumbnail -s 97x80 -o $thumbs/%s.png $*"; }
check_thumbs() { # check_thumbs COUNT: vipsthumbnail wrote COUNT thumbnails; they are removed.
  local n; n=$(find "$thumbs" -name '*.png' | wc -l); rm -f "$thumbs"/*.png
  [ "$n" -eq "$1" ] || { echo "$n thumbnails of $1"; return 1; }
}
export -f check_thumbs
bench_step "viewer, first page of 13" "$size" \
  --ours "strip" "$driver strip $photos" \
  --peer "vipsthumbnail" "$(vips_page "${first[@]}")" --check "vipsthumbnail" "check_thumbs 13" \
  --goal-peer 1.0 --goal-mem 200
bench_step "viewer, first and last page" "$size" \
  --ours "strip" "$driver strip $photos last" \
  --peer "vipsthumbnail" "$(vips_page "${first[@]}" "${last[@]}")" --check "vipsthumbnail" "check_thumbs 26" \
  --goal-mem 200

# A picture window on a 24-megapixel photo: opened, through all 19 zoom levels and ten zoom steps,
# both flips and both modes, each drawn once; against reading it and scaling it to each level with Qt.
large="$work/large-24mp.jpg"
[ -f "$large" ] || QT_QPA_PLATFORM=offscreen "$driver" large "$large"
bench_step "picture window, zoom and flip" "24 MP" \
  --ours "picture window" "$driver picture $large" \
  --peer "read and scale" "$driver scaled $large" --goal-peer 1.5
