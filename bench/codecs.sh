#!/usr/bin/env bash
# The library's codecs on a 100 MiB random file against peer tools. Decoding: the decode sequence
# (as kestrun calls it) against uudecode, base64 -d, uudeview and hexbin. Encoding: EncodeFile
# against uuencode, base64 and binhex. Goals: decode no slower than the fastest peer (BinHex at most
# a quarter of hexbin), encode no slower than uuencode and base64 and at most half of binhex, peak
# memory under 16 MiB for 100 MiB and for 1 GiB. Each 100 MiB time is the best of three runs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install sharutils uudeview macutils coreutils time bc
[ -f "$BENCH_BUILD/bin/libBREVEX32.so" ] || bench_build

work="$BENCH_OUT/codecs"
rm -rf "$work"
mkdir -p "$work"
driver="$work/codecs_driver"
g++ -O2 -std=c++20 -I"$BENCH_ROOT/lib" "$BENCH_ROOT/bench/codecs_driver.cpp" \
  -L"$BENCH_BUILD/bin" -lBREVEX32 -Wl,-rpath,"$BENCH_BUILD/bin" -o "$driver"

src=$(bench_random_file 100)
cp "$src" "$work/random.bin"
src="$work/random.bin"

check() { # check LABEL FILE: the output must equal the source
  if cmp -s "$src" "$2"; then :; else echo "  ($1: output differs from the source)"; fi
  rm -rf "$2"
}

# The mails, written by EncodeFile; the peers get what they read.
declare -A mail
for t in 1:uu 2:b64 3:hqx 4:xx; do
  "$driver" encode "$src" "$work/mail.${t#*:}" "${t%%:*}"
  mail[${t#*:}]="$work/mail.${t#*:}"
done
python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
t = open(w + '/mail.b64', 'rb').read()
open(w + '/body.b64', 'wb').write(t[t.find(b'"\r\n\r\n') + 5:].replace(b'\r\n', b'\n'))
for kind, start in (('uu', b'begin 644'), ('xx', b'begin 644'), ('hqx', b'(This file')):
    t = open(w + '/mail.' + kind, 'rb').read()
    open(w + '/section.' + kind, 'wb').write(t[t.find(start):])
PY

# run_best GROUP LABEL PREP cmd...: PREP, then the command, three times (the machine may be
# shared); keeps the fastest time and the largest peak memory.
run_best() {
  local group=$1 label=$2 prep=$3; shift 3
  local best="" mem=0
  for _ in 1 2 3; do
    $prep
    measure "$group" "$label" "$@" > /dev/null
    local t=${BENCH_TIME["$group|$label"]} m=${BENCH_MEM["$group|$label"]}
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
    (( m > mem )) && mem=$m
  done
  BENCH_TIME["$group|$label"]=$best
  BENCH_MEM["$group|$label"]=$mem
  printf "  %-28s %8.2f s %9.1f MiB\n" "$label" "$best" "$(echo "$mem/1024" | bc -l)"
}
none() { :; }

# decode_ours KIND: the decode sequence on a copy of the mail, alone in its folder.
decode_ours() {
  local dir="$work/ours-$1"
  rm -rf "$dir"; mkdir -p "$dir"; cp "${mail[$1]}" "$dir/mail.txt"
  cat "$dir/mail.txt" > /dev/null
  clear_ours() { rm -f "$dir/random.bin"; }
  run_best "decode $1" "DecodeFile" clear_ours "$driver" decode "$dir/mail.txt"
  check "DecodeFile $1" "$dir/random.bin"
  rm -rf "$dir"
}
peer_dir() { rm -rf "$work/peer"; mkdir -p "$work/peer"; echo "$work/peer"; }
clear_peer() { rm -rf "$work/peer"; mkdir -p "$work/peer"; }

echo "decode uuencode (100 MiB)"
decode_ours uu
run_best "decode uu" "uudecode" none uudecode -o "$work/uudecode.out" "${mail[uu]}"
check uudecode "$work/uudecode.out"
p=$(peer_dir); run_best "decode uu" "uudeview" clear_peer uudeview -i -o -q -p "$p" "$work/section.uu"
check uudeview "$p/random.bin"
bench_ratio "decode uu" DecodeFile uudecode uudeview

echo "decode xxencode (100 MiB)"
decode_ours xx
p=$(peer_dir); run_best "decode xx" "uudeview" clear_peer uudeview -i -o -q -p "$p" "$work/section.xx"
# uudeview drops a last line that ends in "=" padding, which lies outside the xxencode alphabet.
check uudeview "$p/random.bin"
bench_ratio "decode xx" DecodeFile uudeview

echo "decode Base64 (100 MiB)"
decode_ours b64
run_best "decode b64" "base64 -d" none sh -c 'exec base64 -d "$1" > "$2"' sh "$work/body.b64" "$work/base64.out"
check "base64 -d" "$work/base64.out"
p=$(peer_dir); run_best "decode b64" "uudeview" clear_peer uudeview -i -o -q -p "$p" "${mail[b64]}"
check uudeview "$p/random.bin"
bench_ratio "decode b64" DecodeFile "base64 -d" uudeview

echo "decode BinHex (100 MiB)"
decode_ours hqx
p=$(peer_dir); run_best "decode hqx" "hexbin" clear_peer sh -c 'cd "$1" && exec hexbin -d "$2"' sh "$p" "${mail[hqx]}"
check hexbin "$p/random.bin.data"
p=$(peer_dir); run_best "decode hqx" "uudeview" clear_peer uudeview -i -o -q -p "$p" "$work/section.hqx"
check uudeview "$p/random.bin"
bench_ratio "decode hqx" DecodeFile hexbin uudeview
hexbin_time=${BENCH_TIME["decode hqx|hexbin"]}
printf "  decode hqx: DecodeFile / (hexbin / 4) = %.2f\n" \
  "$(echo "${BENCH_TIME["decode hqx|DecodeFile"]} / ($hexbin_time / 4 + 0.000001)" | bc -l)"

rm -f "$work"/section.* "$work"/body.b64
for m in "${mail[@]}"; do rm -f "$m"; done

echo "encode (100 MiB)"
run_best "encode uu" "EncodeFile uu" none "$driver" encode "$src" "$work/e.uu" 1; rm -f "$work/e.uu"
run_best "encode uu" "uuencode" none sh -c 'exec uuencode "$1" random.bin > "$2"' sh "$src" "$work/p.uu"; rm -f "$work/p.uu"
bench_ratio "encode uu" "EncodeFile uu" uuencode
run_best "encode b64" "EncodeFile b64" none "$driver" encode "$src" "$work/e.b64" 2; rm -f "$work/e.b64"
run_best "encode b64" "base64" none sh -c 'exec base64 "$1" > "$2"' sh "$src" "$work/p.b64"; rm -f "$work/p.b64"
bench_ratio "encode b64" "EncodeFile b64" base64
run_best "encode hqx" "EncodeFile hqx" none "$driver" encode "$src" "$work/e.hqx" 3; rm -f "$work/e.hqx"
run_best "encode hqx" "binhex" none sh -c 'exec binhex -d "$1" > "$2"' sh "$src" "$work/p.hqx"; rm -f "$work/p.hqx"
bench_ratio "encode hqx" "EncodeFile hqx" binhex
printf "  encode hqx: EncodeFile / (binhex / 2) = %.2f\n" \
  "$(echo "${BENCH_TIME["encode hqx|EncodeFile hqx"]} / (${BENCH_TIME["encode hqx|binhex"]} / 2 + 0.000001)" | bc -l)"

# Peak memory stays flat as the file grows: the library alone on 1 GiB.
echo "peak memory, 1 GiB (library only)"
rm -f "$src"
big="$work/random.bin"
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$big"
for t in 1:uu 2:b64 3:hqx; do
  kind=${t#*:}
  measure "1g $kind" "EncodeFile $kind" "$driver" encode "$big" "$work/big.$kind" "${t%%:*}"
  dir="$work/big-$kind"; mkdir -p "$dir"; mv "$work/big.$kind" "$dir/mail.txt"
  measure "1g $kind" "DecodeFile $kind" "$driver" decode "$dir/mail.txt"
  cmp -s "$big" "$dir/random.bin" || echo "  (1 GiB $kind: output differs from the source)"
  rm -rf "$dir"
done
rm -rf "$work"
