#!/usr/bin/env bash
# yEnc decoding and encoding of a 100 MiB random file: kestrun's codec against python3-sabyenc (the
# fastest, vectorised), python3-yenc and uudeview. Goals: decoding at most half the time of the
# fastest peer decoder, encoding at most the time of the fastest peer encoder, peak memory at most
# 16 MiB. Every output is compared with the source, the encodings after decoding them back.
# YENC_PATH=plain|avx2|avx512 runs kestrun on that code path (default: the fastest the CPU has).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install python3-sabyenc python3-yenc uudeview
bench_built

work="$BENCH_OUT/yenc"
rm -rf "$work"
mkdir -p "$work"
py=$BENCH_PY
driver="$BENCH_BIN/yenc_driver"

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

export src work py
# back ENCODED: decodes ENCODED with python3-yenc and compares the result with the source.
back() {
  "$py" - "$1" "$work/back.bin" <<'EOF'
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
  bench_same "$src" "$work/back.bin"; local r=$?; rm -f "$1"; return $r
}
export -f back

cat "$src" "$post" > /dev/null
echo "  kestrun's code path: ${YENC_PATH:-fastest}"
mkdir -p "$work/uu"
bench_step "decode yEnc" "100 MiB" \
  --ours kestrun "$driver decode $post $work/kestrun.bin" --check kestrun "bench_same $src $work/kestrun.bin" \
  --peer python3-sabyenc "$py $work/sabyenc_decode.py $post $work/sab.bin" --check python3-sabyenc "bench_same $src $work/sab.bin" \
  --peer python3-yenc "$py $work/yenc_decode.py $post $work/py.bin" --check python3-yenc "bench_same $src $work/py.bin" \
  --peer uudeview "uudeview -i -o -q -p $work/uu/ $post" --check uudeview "bench_same $src $work/uu/random.bin" \
  --cp "cp $src $work/copy" --goal-peer 0.5 --goal-mem 16
bench_step "encode yEnc" "100 MiB" \
  --ours kestrun "$driver encode $src $work/kestrun.ync" --check kestrun "back $work/kestrun.ync" \
  --peer python3-sabyenc "$py $work/sabyenc_encode.py $src $work/sab.ync" --check python3-sabyenc "back $work/sab.ync" \
  --peer python3-yenc "$py $work/yenc_encode.py $src $work/py.ync" --check python3-yenc "back $work/py.ync" \
  --peer uuenview "uuenview -y $src > $work/uu.ync" --check uuenview "back $work/uu.ync" \
  --cp "cp $src $work/copy" --goal-peer 1 --goal-mem 16
rm -rf "$work"
