#!/usr/bin/env bash
# ZIP archives: adding 2,000 files of mixed sizes (1 GiB in all) to a new archive and extracting an
# archive of them, kestrun's ZIP layer against zip and unzip at the same level (6); listing an
# archive of 20,000 entries into the rows. Goals: adding and extracting no slower than the peers,
# listing under a second, peak memory the same for a quarter of the files as for all of them.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install zip unzip time bc python3

work="$BENCH_OUT/zip"
mkdir -p "$work"
driver="$work/zip_driver"
g++ -O2 -std=c++20 -fPIC -DQT_NO_KEYWORDS -I"$BENCH_ROOT/app" -I"$BENCH_ROOT/lib" \
  "$BENCH_ROOT/bench/zip_driver.cpp" "$BENCH_BUILD/app/libkestrun_core.a" \
  $(pkg-config --cflags --libs Qt6Widgets libzip zlib) -ldl -o "$driver"

# The files, made once: a third random, a third Base64 text, a third repetitive log text;
# sizes spread from 1 KiB to about 6 MiB, 1 GiB in all.
src="$work/files"
if [ ! -f "$src/.done" ]; then
  rm -rf "$src"
  mkdir -p "$src"
  python3 - "$src" <<'EOF'
import os, sys, base64, random
dst = sys.argv[1]
rnd = random.Random(2004)
n, total = 2000, 1 << 30
weights = [rnd.uniform(0, 1) ** 3 + 0.001 for _ in range(n)]
scale = total / sum(weights)
sizes = [max(1024, int(w * scale)) for w in weights]
sizes[-1] += total - sum(sizes)
log = b''.join(b'2026-12-21 20:%02d:%02d host%d service[%d]: request %d took %d ms\n'
               % (i % 60, i % 59, i % 7, i % 977, i, i % 311) for i in range(200000))
names = []
for i, size in enumerate(sizes):
    kind = i % 3
    if kind == 0:
        data = os.urandom(size)
    elif kind == 1:
        data = base64.encodebytes(os.urandom(size * 3 // 4 + 3))[:size]
    else:
        start = rnd.randrange(0, len(log) // 2)
        data = (log[start:] * (size // max(1, len(log) - start) + 1))[:size]
    name = 'file%04d.%s' % (i, ('bin', 'b64', 'log')[kind])
    with open(os.path.join(dst, name), 'wb') as f:
        f.write(data)
    names.append(os.path.join(dst, name))
with open(os.path.join(dst, '..', 'all.lst'), 'w') as f:
    f.write('\n'.join(names) + '\n')
with open(os.path.join(dst, '..', 'quarter.lst'), 'w') as f:
    f.write('\n'.join(names[:500]) + '\n')
EOF
  touch "$src/.done"
fi
mapfile -t files < "$work/all.lst"
cat "${files[@]}" > /dev/null

echo "adding 2,000 files (1 GiB) to a new archive, level 6"
rm -f "$work/ours.zip" "$work/peer.zip" "$work/quarter.zip"
measure add kestrun "$driver" add "$work/ours.zip" "$work/all.lst"
measure add "zip -6" zip -q -6 -j "$work/peer.zip" "${files[@]}"
bench_ratio add kestrun "zip -6"
printf "  archive sizes: kestrun %s, zip %s bytes\n" "$(stat -c %s "$work/ours.zip")" "$(stat -c %s "$work/peer.zip")"

echo "extracting the archive zip made"
rm -rf "$work/x-ours" "$work/x-peer"
mkdir -p "$work/x-ours" "$work/x-peer"
measure extract kestrun "$driver" extract "$work/peer.zip" "$work/x-ours"
measure extract unzip unzip -q -o "$work/peer.zip" -d "$work/x-peer"
bench_ratio extract kestrun unzip
diff -rq "$work/x-ours" "$src" --exclude=.done >/dev/null && echo "  kestrun's copies are identical"

echo "memory as archives grow (kestrun, a quarter of the files against all of them)"
rm -rf "$work/x-quarter"
mkdir -p "$work/x-quarter"
measure memory "add 500 files" "$driver" add "$work/quarter.zip" "$work/quarter.lst"
measure memory "extract 500 files" "$driver" extract "$work/quarter.zip" "$work/x-quarter"
printf "  peak: add %s -> %s MiB, extract %s -> %s MiB\n" \
  "$(echo "${BENCH_MEM["memory|add 500 files"]}/1024" | bc)" "$(echo "${BENCH_MEM["add|kestrun"]}/1024" | bc)" \
  "$(echo "${BENCH_MEM["memory|extract 500 files"]}/1024" | bc)" "$(echo "${BENCH_MEM["extract|kestrun"]}/1024" | bc)"
rm -rf "$work/x-ours" "$work/x-peer" "$work/x-quarter"

echo "listing 20,000 entries into the rows"
big="$work/entries20000.zip"
[ -f "$big" ] || python3 - "$big" <<'EOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(20000):
        z.writestr('folder%02d/entry number %05d.txt' % (i % 50, i), 'entry %d\n' % i * (i % 7 + 1))
EOF
measure list kestrun "$driver" list "$big"
"$driver" list "$big" | sed 's/^/  /'
