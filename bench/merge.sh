#!/usr/bin/env bash
# The merge panel's two merges against cat of the same parts: 4 yEnc parts of about 250 MiB
# (sorted by part number, the inner headers and ends dropped) and 40 uuencoded parts of about
# 25 MiB made by uuenview (line by line). Every output is checked: the yEnc merge decodes to the
# original, the text merge holds the parts' lines in order.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_built

driver="$BENCH_BIN/merge_driver"
yenc="$BENCH_BIN/yenc_driver"
export work="$BENCH_OUT/merge"
mkdir -p "$work/ync" "$work/uue"

# yEnc: four chunks of 245 MiB, each encoded and given the headers of part k of 4.
export original="$work/ync-original.bin"
if [ ! -f "$work/ync/part4.ync" ]; then
  rm -f "$original"
  src=$(bench_random_file 980)
  total=$((980 * 1024 * 1024)) chunk=$((245 * 1024 * 1024))
  for k in 1 2 3 4; do
    head -c $((k * chunk)) "$src" | tail -c "$chunk" > "$work/chunk.bin"
    cat "$work/chunk.bin" >> "$original"
    "$yenc" encode "$work/chunk.bin" "$work/chunk.ync"
    {
      printf '=ybegin part=%d total=4 line=128 size=%d name=big.bin\r\n' "$k" "$total"
      printf '=ypart begin=%d end=%d\r\n' $(((k - 1) * chunk + 1)) $((k * chunk))
      tail -n +4 "$work/chunk.ync" | head -n -1 # the encoder puts two empty lines before its header
      printf '=yend size=%d part=%d\r\n' "$chunk" "$k"
    } > "$work/ync/part$k.ync"
  done
  rm -f "$work/chunk.bin" "$work/chunk.ync"
fi
# uuencode: 40 parts of about 25 MiB.
if [ ! -f "$work/uue/big.040" ]; then
  head -c $((726 * 1024 * 1024)) "$(bench_random_file 980)" > "$work/uue/big"
  (cd "$work/uue" && uuenview -u -$(((726 * 1024 * 1024 / 45 + 1) / 40 + 100)) -o big >/dev/null && rm big)
fi
yparts=(part3.ync part1.ync part4.ync part2.ync)
uparts=($(cd "$work/uue" && ls big.0* | sort))
[ ${#uparts[@]} -eq 40 ] || { echo "uuenview made ${#uparts[@]} parts, not 40"; exit 1; }
cat "$work"/ync/*.ync "$work"/uue/big.0* > /dev/null

check_yenc() {
  "$BENCH_BIN/yenc_driver" decode "$work/ync/merged.txt" "$work/decoded.bin" && cmp -s "$original" "$work/decoded.bin"
  local r=$?
  rm -f "$work/decoded.bin" "$work/ync/merged.txt"
  return $r
}
check_text() {
  local r=0
  [ "$(cd "$work/uue" && cat big.0* | tr -d '\r' | md5sum)" = "$(tr -d '\r' < "$work/uue/merged.txt" | md5sum)" ] \
    || { echo "merged.txt does not hold the parts' lines in order"; r=1; }
  rm -f "$work/uue/merged.txt"
  return $r
}
export -f check_yenc check_text

bench_step "merge 4 yEnc parts" "1000 MiB" \
  --ours kestrun "$driver yenc $work/ync ${yparts[*]}" --check kestrun check_yenc \
  --peer cat "cat $work/ync/part1.ync $work/ync/part2.ync $work/ync/part3.ync $work/ync/part4.ync > $work/cat.out" \
  --check cat "rm -f $work/cat.out" --goal-mem 16
bench_step "merge 40 uuencoded parts" "1000 MiB" \
  --ours kestrun "$driver text $work/uue ${uparts[*]}" --check kestrun check_text \
  --peer cat "cd $work/uue && cat ${uparts[*]} > $work/cat.out" --check cat "rm -f $work/cat.out" --goal-mem 16
