#!/usr/bin/env bash
# yEnc decoding and encoding of a 100 MiB random file: kestrun's codec against python3-sabyenc,
# python3-yenc and uudeview. Goals: decoding at most half the time of the fastest peer decoder,
# encoding at most the time of the fastest peer encoder, peak memory under 16 MiB.
# YENC_PATH=plain|avx2|avx512 runs kestrun on that code path (default: the fastest the CPU has).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install python3-sabyenc python3-yenc uudeview time bc

work="$BENCH_OUT/yenc"
rm -rf "$work"
mkdir -p "$work"
py=/usr/bin/python3
[ -x "$py" ] || py=python3

driver="$work/yenc_driver"
g++ -O2 -std=c++20 -I"$BENCH_ROOT/app" "$BENCH_ROOT/bench/yenc_driver.cpp" "$BENCH_ROOT/app/codec/yenc.cpp" \
  -o "$driver"

src=$(bench_random_file 100)
post="$work/post.txt"
# One single-part post that every decoder takes (sabyenc wants the part line and its CRC).
"$py" - "$src" "$post" <<'EOF'
import sys, yenc, zlib
src, dst = sys.argv[1], sys.argv[2]
data = open(src, 'rb').read()
e = yenc.Encoder(); e.feed(data); e.terminate()
crc = zlib.crc32(data)
with open(dst, 'wb') as f:
    f.write(b'=ybegin part=1 total=1 line=128 size=%d name=random.bin\r\n' % len(data))
    f.write(b'=ypart begin=1 end=%d\r\n' % len(data))
    f.write(e.getEncoded())
    f.write(b'=yend size=%d part=1 pcrc32=%08x crc32=%08x\r\n' % (len(data), crc, crc))
EOF

cat > "$work/sabyenc_decode.py" <<'EOF'
import sys, sabyenc3
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(sabyenc3.decode_usenet_chunks([data])[0])
EOF
cat > "$work/yenc_decode.py" <<'EOF'
import sys, os, yenc
size = os.path.getsize(sys.argv[1])
with open(sys.argv[1], 'rb') as f, open(sys.argv[2], 'wb') as out:
    f.seek(size - 200); end = size - 200 + f.read().rfind(b'=yend'); f.seek(0)
    f.readline(); f.readline()          # =ybegin and =ypart
    d = yenc.Decoder(out)
    left = end - f.tell()
    while left > 0:
        b = f.read(min(1 << 20, left))
        if not b: break
        left -= len(b)
        d.feed(b); d.flush()
    d.close()
EOF
cat > "$work/sabyenc_encode.py" <<'EOF'
import sys, os, sabyenc3
data = open(sys.argv[1], 'rb').read()
with open(sys.argv[2], 'wb') as f:
    f.write(b'=ybegin line=128 size=%d name=%s\r\n' % (len(data), os.path.basename(sys.argv[1]).encode()))
    f.write(sabyenc3.encode(data)[0])
    f.write(b'\r\n=yend size=%d\r\n' % len(data))
EOF
cat > "$work/yenc_encode.py" <<'EOF'
import sys, os, yenc
size = os.path.getsize(sys.argv[1])
with open(sys.argv[1], 'rb') as f, open(sys.argv[2], 'wb') as out:
    out.write(b'=ybegin line=128 size=%d name=%s\r\n' % (size, os.path.basename(sys.argv[1]).encode()))
    e = yenc.Encoder(out)
    while True:
        b = f.read(1 << 20)
        if not b: break
        e.feed(b); e.flush()
    e.terminate(); e.flush()
    out.write(b'=yend size=%d\r\n' % size)
    e.close()
EOF

check() { # check LABEL FILE: the output must equal the source
  if cmp -s "$src" "$2"; then :; else echo "  ($1: output differs from the source)"; fi
  rm -f "$2"
}

cat "$src" "$post" > /dev/null
echo "kestrun's code path: ${YENC_PATH:-fastest}"
echo "decode a yEnc post of $(stat -c %s "$post") bytes"
measure decode kestrun "$driver" decode "$post" "$work/kestrun.bin"; check kestrun "$work/kestrun.bin"
measure decode python3-sabyenc "$py" "$work/sabyenc_decode.py" "$post" "$work/sab.bin"; check sabyenc "$work/sab.bin"
measure decode python3-yenc "$py" "$work/yenc_decode.py" "$post" "$work/py.bin"; check python3-yenc "$work/py.bin"
mkdir -p "$work/uu"
measure decode uudeview uudeview -i -o -q -p "$work/uu/" "$post"; check uudeview "$work/uu/random.bin"
bench_ratio decode kestrun python3-sabyenc python3-yenc uudeview

echo "encode $(stat -c %s "$src") bytes"
measure encode kestrun "$driver" encode "$src" "$work/kestrun.ync"
measure encode python3-sabyenc "$py" "$work/sabyenc_encode.py" "$src" "$work/sab.ync"
measure encode python3-yenc "$py" "$work/yenc_encode.py" "$src" "$work/py.ync"
measure encode uuenview sh -c 'exec uuenview -y "$1" > "$2"' sh "$src" "$work/uu.ync"
bench_ratio encode kestrun python3-sabyenc python3-yenc uuenview
# Our encoding decodes back with a peer.
python_back() { "$py" - "$work/kestrun.ync" "$work/back.bin" <<'EOF'
import sys, yenc
with open(sys.argv[1], 'rb') as f, open(sys.argv[2], 'wb') as out:
    for line in f:
        if line.startswith(b'=ybegin'): break
    d = yenc.Decoder(out)
    for line in f:
        if line.startswith(b'=yend'): break
        d.feed(line)
    d.flush(); d.close()
EOF
}
python_back; check "kestrun encoding through python3-yenc" "$work/back.bin"

goal() { # goal TEXT CONDITION
  if (( $(echo "$2" | bc -l) )); then echo "  goal met: $1"; else echo "  GOAL MISSED: $1"; fi
}
best() { # best GROUP LABEL...: fastest time among the labels
  local b=""
  for l in "${@:2}"; do
    local t=${BENCH_TIME["$1|$l"]:-}
    [ -n "$t" ] || continue
    if [ -z "$b" ] || (( $(echo "$t < $b" | bc -l) )); then b=$t; fi
  done
  echo "${b:-0}"
}
dec_best=$(best decode python3-sabyenc python3-yenc uudeview)
enc_best=$(best encode python3-sabyenc python3-yenc uuenview)
goal "decoding at most half the fastest peer" "${BENCH_TIME[decode|kestrun]} <= $dec_best / 2"
goal "encoding at most the fastest peer" "${BENCH_TIME[encode|kestrun]} <= $enc_best"
goal "decoding under 16 MiB" "${BENCH_MEM[decode|kestrun]} < 16384"
goal "encoding under 16 MiB" "${BENCH_MEM[encode|kestrun]} < 16384"
rm -rf "$work/uu" "$work"/*.ync "$post"
