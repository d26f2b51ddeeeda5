#!/usr/bin/env bash
# ZIP archives: adding 2,000 files of mixed sizes (1 GiB in all) to a new archive (also through the
# create wizard's last step) and extracting an archive of them, kestrun's ZIP layer against zip -6
# and 7zz at its default level (-mx5) on all its threads, and against 7zz at the level whose archive
# is nearest ours in size; the same with a password (traditional PKWARE encryption) on a quarter of
# the files; adding, listing (also into the information window's rows) and extracting 20,000 small
# entries; the contents browser opening that archive to its first page of rows (all entries
# extracted), and then paging it to its last row; adding, extracting and opening in the browser
# 200,000 entries in one folder. Each peer is named with its level, and the archives' sizes stand
# beside the times. Every archive is tested with unzip -t (and 7zz t with a password) and its
# extracted tree compared with the files. Goals: adding 2,000 files at most 0.8x 7zz at the nearest
# size, 20,000 small files at most 0.8x zip -6; extracting at most 1.0x the fastest peer (unzip at
# 200,000 entries); peak memory at most 128 MiB adding (a worker's buffer on each core), 64 MiB
# extracting (for 2,000 and 20,000 entries; at 200,000 it is shown), 96 MiB for the browser at
# 200,000 entries.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install zip unzip 7zip python3
bench_built

export work="$BENCH_OUT/zip"
mkdir -p "$work"
driver="$BENCH_BIN/zip_driver"
threads=$(nproc)

# make_entries COUNT ARCHIVE DIR: COUNT small entries (8 to 120 bytes) in one folder, as files in
# DIR and as an archive Python's zipfile writes.
make_entries() {
  mkdir -p "$3"
  "$BENCH_PY" - "$1" "$2" "$3" <<'EOF'
import os, sys, zipfile
count, width = int(sys.argv[1]), len(str(int(sys.argv[1]) - 1))
with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(count):
        name, data = 'entry number %0*d.txt' % (width, i), ('entry %d\n' % i * (i % 7 + 1)).encode()
        z.writestr(name, data)
        with open(os.path.join(sys.argv[3], name), 'wb') as f:
            f.write(data)
EOF
}

# The files, made once: a third random, a third Base64 text, a third repetitive log text;
# sizes spread from 1 KiB to about 6 MiB, 1 GiB in all.
export src="$work/files"
if [ ! -f "$work/files.done" ]; then
  rm -rf "$src" "$work/quarter"
  mkdir -p "$src" "$work/quarter"
  "$BENCH_PY" - "$src" <<'EOF'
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
    names.append(name)
with open(os.path.join(dst, '..', 'all.lst'), 'w') as f:
    f.write(''.join(os.path.join(dst, n) + '\n' for n in names))
with open(os.path.join(dst, '..', 'quarter.lst'), 'w') as f:
    f.write(''.join(os.path.join(dst, '..', 'quarter', n) + '\n' for n in names[:500]))
for n in names[:500]:
    os.link(os.path.join(dst, n), os.path.join(dst, '..', 'quarter', n))
EOF
  make_entries 20000 "$work/entries20000.zip" "$work/entries20000"
  touch "$work/files.done"
fi
cat "$src"/* "$work/quarter"/* "$work/entries20000.zip" > /dev/null

# check_archive ARCHIVE TREE [PASSWORD]: unzip -t (and 7zz t) pass; after the warm-up run the
# archive is also extracted by unzip and its tree compared with TREE. Removes the archive.
check_archive() {
  local a=$1 tree=$2 pw=${3:-} r=0
  if [ -n "$pw" ]; then
    unzip -tq -P "$pw" "$a" >/dev/null || { echo "unzip -t fails on $a"; r=1; }
    7zz t -p"$pw" "$a" >/dev/null || { echo "7zz t fails on $a"; r=1; }
  else
    unzip -tq "$a" >/dev/null || { echo "unzip -t fails on $a"; r=1; }
  fi
  if [ "$r" = 0 ] && [ "${BENCH_RUN:-0}" = 0 ]; then
    rm -rf "$work/check"; mkdir -p "$work/check"
    unzip -q ${pw:+-P "$pw"} "$a" -d "$work/check" && diff -rq "$work/check" "$tree" >/dev/null \
      || { echo "the tree unzip extracts from $a differs"; r=1; }
    rm -rf "$work/check"
  fi
  rm -f "$a"
  return $r
}
# check_tree DIR TREE: DIR holds the files of TREE; DIR is emptied for the next run.
check_tree() {
  local r=0
  diff -rq "$1" "$2" >/dev/null || { echo "$1 differs from $2"; r=1; }
  rm -rf "$1"; mkdir -p "$1"
  return $r
}
export -f check_archive check_tree

# peer_args NAME CMD ARCHIVE TREE [PASSWORD]: a peer that makes ARCHIVE of TREE, its check and size.
peer_args() { peer=(--peer "$1" "$2" --size "$1" "$3" --check "$1" "check_archive $3 $4 ${5:-}"); }
# zip_peer LEVEL TREE [PASSWORD], sevenzip_peer LEVEL TREE [PASSWORD]: the peers at a level, named by it.
zip_peer() { peer_args "zip -$1" "cd $2 && zip -q -r -$1 ${3:+-P $3} $work/zip.zip ." "$work/zip.zip" "$2" "${3:-}"; }
sevenzip_peer() {
  peer_args "7zz -mx$1 -mmt$threads" \
    "cd $2 && 7zz a -bd -tzip -mx=$1 -mmt=$threads ${3:+-p$3 -mem=ZipCrypto} $work/7zz.zip ." "$work/7zz.zip" "$2" "${3:-}"
}

add_step() { # add_step LABEL SIZE LIST TREE PASSWORD GOAL PEER-ARGS...
  local label=$1 size=$2 list=$3 tree=$4 pw=$5 goal=$6
  shift 6
  export ZIP_PASSWORD=$pw
  bench_step "$label" "$size" \
    --ours kestrun "$driver add $work/ours.zip $list" --size kestrun "$work/ours.zip" \
    --check kestrun "check_archive $work/ours.zip $tree $pw" "$@" \
    --cp "cp -r $tree $work/copy" --check cp "rm -rf $work/copy" --goal-peer "$goal" --goal-mem 128
  unset ZIP_PASSWORD
}
extract_step() { # extract_step LABEL SIZE ARCHIVE TREE [PASSWORD]
  local label=$1 size=$2 a=$3 tree=$4 pw=${5:-}
  export ZIP_PASSWORD=$pw
  rm -rf "$work"/x-*; mkdir -p "$work/x-ours" "$work/x-unzip" "$work/x-7zz"
  bench_step "$label" "$size" \
    --ours kestrun "$driver extract $a $work/x-ours" --check kestrun "check_tree $work/x-ours $tree" \
    --peer unzip "unzip -q -o ${pw:+-P $pw} $a -d $work/x-unzip" --check unzip "check_tree $work/x-unzip $tree" \
    --peer "7zz -mmt$threads" "7zz x -bd -y -mmt=$threads ${pw:+-p$pw} -o$work/x-7zz $a" \
    --check "7zz -mmt$threads" "check_tree $work/x-7zz $tree" \
    --cp "cp -r $tree $work/copy" --check cp "rm -rf $work/copy" --goal-peer 1.0 --goal-mem 64
  rm -rf "$work"/x-*
  unset ZIP_PASSWORD
}
# nearest_7zz_level LIST TREE: the 7zz level whose archive of TREE is nearest in size to ours of
# LIST (levels from 1 up, until 7zz's archive is smaller than ours).
nearest_7zz_level() {
  local ours best=1 bestdiff=-1 lv size diff a="$work/nearest.zip"
  rm -f "$a"; "$driver" add "$a" "$1" >/dev/null 2>&1; ours=$(stat -c %s "$a")
  for lv in 1 3 5 7 9; do
    rm -f "$a"; (cd "$2" && 7zz a -bd -tzip -mx=$lv -mmt="$threads" "$a" . >/dev/null)
    size=$(stat -c %s "$a"); diff=$(( size > ours ? size - ours : ours - size ))
    echo "  7zz -mx$lv makes $size bytes, kestrun $ours" >&2
    if [ "$bestdiff" -lt 0 ] || [ "$diff" -lt "$bestdiff" ]; then best=$lv; bestdiff=$diff; fi
    [ "$size" -lt "$ours" ] && break
  done
  rm -f "$a"; echo "$best"
}

zip_peer 6 "$src"; zip6=("${peer[@]}")
sevenzip_peer 5 "$src"; sz5=("${peer[@]}")
add_step "zip add 2,000 files" "1 GiB" "$work/all.lst" "$src" "" 1.5 "${zip6[@]}" "${sz5[@]}"
level=$(nearest_7zz_level "$work/all.lst" "$src")
sevenzip_peer "$level" "$src"
add_step "zip add 2,000 files, 7zz at the nearest size" "1 GiB" "$work/all.lst" "$src" "" 0.8 "${peer[@]}"
# The create wizard's last step on the same files: its list of files, then the archive (each check
# removes the archive, so that every round makes a new one).
rm -f "$work/wizard.zip"
bench_step "wizard add 2,000 files" "1 GiB" \
  --ours kestrun "$driver wizard $work/wizard.zip $work/all.lst" --size kestrun "$work/wizard.zip" \
  --check kestrun "check_archive $work/wizard.zip $src" "${zip6[@]}" --goal-peer 1.0 --goal-mem 128
# The archive to extract is zip's; the password one is kestrun's, which the peers must read.
(cd "$src" && zip -q -r -6 "$work/peer.zip" .)
extract_step "zip extract 2,000 (zip -6's)" "1 GiB" "$work/peer.zip" "$src"
rm -f "$work/peer.zip"
zip_peer 6 "$work/quarter" secret; zip6pw=("${peer[@]}")
sevenzip_peer 5 "$work/quarter" secret
add_step "zip add 500, password" "256 MiB" "$work/quarter.lst" "$work/quarter" secret 1.5 "${zip6pw[@]}" "${peer[@]}"
ZIP_PASSWORD=secret "$driver" add "$work/pw.zip" "$work/quarter.lst"
extract_step "zip extract 500, password (ours)" "256 MiB" "$work/pw.zip" "$work/quarter" secret
rm -f "$work/pw.zip"
find "$work/entries20000" -type f | sort > "$work/entries20000.lst"
zip_peer 6 "$work/entries20000"
add_step "zip add 20,000 entries" "3 MiB" "$work/entries20000.lst" "$work/entries20000" "" 0.8 "${peer[@]}"
extract_step "zip extract 20,000 (Python's)" "3 MiB" "$work/entries20000.zip" "$work/entries20000"
bench_step "info window list 20,000 entries" "3 MiB" \
  --ours kestrun "$driver info $work/entries20000.zip" \
  --peer "unzip -l" "unzip -l $work/entries20000.zip" --goal-mem 64
bench_step "zip list 20,000 entries" "3 MiB" \
  --ours kestrun "$driver list $work/entries20000.zip" \
  --peer "unzip -l" "unzip -l $work/entries20000.zip" \
  --peer "7zz l" "7zz l $work/entries20000.zip" --goal-mem 64
rm -rf "$work/browse"; mkdir -p "$work/browse"
bench_step "browser open 20,000 entries" "3 MiB" \
  --ours kestrun "$driver browse $work/entries20000.zip $work/browse" \
  --check kestrun "check_tree $work/browse $work/entries20000" \
  --peer unzip "unzip -q -o $work/entries20000.zip -d $work/browse" \
  --check unzip "check_tree $work/browse $work/entries20000" --goal-mem 64
bench_step "browser open and page to the end" "3 MiB" \
  --ours kestrun "$driver browse $work/entries20000.zip $work/browse page" \
  --check kestrun "check_tree $work/browse $work/entries20000" \
  --peer unzip "unzip -q -o $work/entries20000.zip -d $work/browse" \
  --check unzip "check_tree $work/browse $work/entries20000" --goal-mem 64
rm -rf "$work/browse"

# 200,000 entries in one folder (ZIP_LARGE=0 leaves them out): adding them, extracting an archive
# of them and opening it in the browser. A tree of them is compared by its names and sizes and by
# the contents of every 1,000th file.
[ "${ZIP_LARGE:-1}" = 0 ] && exit 0
export large="$work/entries200000"
if [ ! -f "$work/large.done" ]; then
  rm -rf "$large"
  make_entries 200000 "$work/entries200000.zip" "$large"
  find "$large" -type f | sort > "$work/entries200000.lst"
  touch "$work/large.done"
fi
check_large() { # check_large DIR TREE: DIR holds TREE's files; DIR is emptied for the next run.
  local r=0 f
  cmp -s <(cd "$1" && find . -type f -printf '%P %s\n' | sort) <(cd "$2" && find . -type f -printf '%P %s\n' | sort) \
    || { echo "$1 does not hold the files of $2"; r=1; }
  for f in "$2"/*000.txt; do cmp -s "$1/${f##*/}" "$f" || { echo "$1/${f##*/} differs"; r=1; }; done
  rm -rf "$1"; mkdir -p "$1"
  return $r
}
# check_large_archive ARCHIVE: unzip -t passes; removes the archive.
check_large_archive() { local r=0; unzip -tq "$1" >/dev/null || { echo "unzip -t fails on $1"; r=1; }; rm -f "$1"; return $r; }
export -f check_large check_large_archive
bench_step "zip add 200,000 entries" "30 MiB" \
  --ours kestrun "$driver add $work/ours.zip $work/entries200000.lst" --size kestrun "$work/ours.zip" \
  --check kestrun "check_large_archive $work/ours.zip" \
  --peer "zip -6" "cd $large && zip -q -r -6 $work/zip.zip ." --size "zip -6" "$work/zip.zip" \
  --check "zip -6" "check_large_archive $work/zip.zip" --goal-peer 1.0
rm -rf "$work"/x-*; mkdir -p "$work/x-ours" "$work/x-unzip"
bench_step "zip extract 200,000 (Python's)" "30 MiB" \
  --ours kestrun "$driver extract $work/entries200000.zip $work/x-ours" --check kestrun "check_large $work/x-ours $large" \
  --peer unzip "unzip -q -o $work/entries200000.zip -d $work/x-unzip" --check unzip "check_large $work/x-unzip $large" \
  --goal-peer 1.0
bench_step "browser open 200,000 entries" "30 MiB" \
  --ours kestrun "$driver browse $work/entries200000.zip $work/x-ours" --check kestrun "check_large $work/x-ours $large" \
  --peer unzip "unzip -q -o $work/entries200000.zip -d $work/x-unzip" --check unzip "check_large $work/x-unzip $large" \
  --goal-peer 1.0 --goal-mem 96
rm -rf "$work"/x-*
