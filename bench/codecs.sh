#!/usr/bin/env bash
# The library's codecs on a 100 MiB random file against peer tools. Decoding: the decode sequence
# (as kestrun calls it) against uudecode, base64 -d, uudeview and hexbin. Encoding: EncodeFile
# against uuencode, base64 and binhex. Goals: decode no slower than the fastest peer (BinHex at most
# a quarter of hexbin), encode no slower than uuencode and base64 and at most half of binhex, peak
# memory under 16 MiB for 100 MiB and for 1 GiB.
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

# decode_ours KIND: the decode sequence on a fresh copy of the mail, alone in its folder.
decode_ours() {
  local dir="$work/ours-$1"
  rm -rf "$dir"; mkdir -p "$dir"; cp "${mail[$1]}" "$dir/mail.txt"
  cat "$dir/mail.txt" > /dev/null
  measure "decode $1" "DecodeFile" "$driver" decode "$dir/mail.txt"
  check "DecodeFile $1" "$dir/random.bin"
  rm -rf "$dir"
}
peer_dir() { rm -rf "$work/peer"; mkdir -p "$work/peer"; echo "$work/peer"; }

echo "decode uuencode (100 MiB)"
decode_ours uu
measure "decode uu" "uudecode" uudecode -o "$work/uudecode.out" "${mail[uu]}"
check uudecode "$work/uudecode.out"
p=$(peer_dir); measure "decode uu" "uudeview" uudeview -i -o -q -p "$p" "$work/section.uu"
check uudeview "$p/random.bin"
bench_ratio "decode uu" DecodeFile uudecode uudeview

echo "decode xxencode (100 MiB)"
decode_ours xx
p=$(peer_dir); measure "decode xx" "uudeview" uudeview -i -o -q -p "$p" "$work/section.xx"
# uudeview drops a last line that ends in "=" padding, which lies outside the xxencode alphabet.
check uudeview "$p/random.bin"
bench_ratio "decode xx" DecodeFile uudeview

echo "decode Base64 (100 MiB)"
decode_ours b64
measure "decode b64" "base64 -d" sh -c 'exec base64 -d "$1" > "$2"' sh "$work/body.b64" "$work/base64.out"
check "base64 -d" "$work/base64.out"
p=$(peer_dir); measure "decode b64" "uudeview" uudeview -i -o -q -p "$p" "${mail[b64]}"
check uudeview "$p/random.bin"
bench_ratio "decode b64" DecodeFile "base64 -d" uudeview

echo "decode BinHex (100 MiB)"
decode_ours hqx
p=$(peer_dir); measure "decode hqx" "hexbin" sh -c 'cd "$1" && exec hexbin -d "$2"' sh "$p" "${mail[hqx]}"
check hexbin "$p/random.bin.data"
p=$(peer_dir); measure "decode hqx" "uudeview" uudeview -i -o -q -p "$p" "$work/section.hqx"
check uudeview "$p/random.bin"
bench_ratio "decode hqx" DecodeFile hexbin uudeview
hexbin_time=${BENCH_TIME["decode hqx|hexbin"]}
printf "  decode hqx: DecodeFile / (hexbin / 4) = %.2f\n" \
  "$(echo "${BENCH_TIME["decode hqx|DecodeFile"]} / ($hexbin_time / 4 + 0.000001)" | bc -l)"

rm -f "$work"/section.* "$work"/body.b64
for m in "${mail[@]}"; do rm -f "$m"; done

echo "encode (100 MiB)"
measure "encode uu" "EncodeFile uu" "$driver" encode "$src" "$work/e.uu" 1; rm -f "$work/e.uu"
measure "encode uu" "uuencode" sh -c 'exec uuencode "$1" random.bin > "$2"' sh "$src" "$work/p.uu"; rm -f "$work/p.uu"
bench_ratio "encode uu" "EncodeFile uu" uuencode
measure "encode b64" "EncodeFile b64" "$driver" encode "$src" "$work/e.b64" 2; rm -f "$work/e.b64"
measure "encode b64" "base64" sh -c 'exec base64 "$1" > "$2"' sh "$src" "$work/p.b64"; rm -f "$work/p.b64"
bench_ratio "encode b64" "EncodeFile b64" base64
measure "encode hqx" "EncodeFile hqx" "$driver" encode "$src" "$work/e.hqx" 3; rm -f "$work/e.hqx"
measure "encode hqx" "binhex" sh -c 'exec binhex -d "$1" > "$2"' sh "$src" "$work/p.hqx"; rm -f "$work/p.hqx"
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
