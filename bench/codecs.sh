#!/usr/bin/env bash
# The library's codecs against peer tools, on 100 MiB and 1 GiB random files. Decoding is the
# decode sequence as kestrun runs it (GetNumFilesToDecode, the names, DecodeFile) on the whole mail;
# the peers get what they read (uudecode the mail, base64 -d the body, hexbin the mail). Encoding is
# EncodeFile against uuencode, base64 and binhex. Every output is decoded or compared back.
# Goals: decoding uu/xx/Base64 at most half the fastest single-format peer, BinHex at most 3x cp
# (cp of the decoded output's bytes for a decoder, of the source for an encoder),
# peak memory at most 16 MiB.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install sharutils uudeview macutils coreutils
bench_built

work="$BENCH_OUT/codecs"
rm -rf "$work"
mkdir -p "$work"
export driver="$BENCH_BIN/codecs_driver" work

# mail KIND NUMBER: the mail EncodeFile writes of $src ($work/mail.KIND), and the part a peer reads
# ($work/mail.section.KIND; the body alone for Base64).
mail() {
  rm -f "$work"/mail.*
  "$driver" encode "$src" "$work/mail.$1" "$2"
  "$BENCH_PY" - "$work/mail" "$1" <<'PY'
import sys
w, kind = sys.argv[1], sys.argv[2]
t = open(w + '.' + kind, 'rb').read()
if kind == 'b64':
    open(w + '.section.b64', 'wb').write(t[t.find(b'"\r\n\r\n') + 5:].replace(b'\r\n', b'\n'))
else:
    start = {'uu': b'begin 644', 'xx': b'begin 644', 'hqx': b'(This file'}[kind]
    open(w + '.section.' + kind, 'wb').write(t[t.find(start):])
PY
  cat "$work"/mail.* > /dev/null
  # Written back now, not during the timed rounds.
  sync "$work"/mail.*
}

# Our decode sequence runs in a folder of its own, with the mail alone in it.
ours_dir() { mkdir -p "$work/ours-$1"; ln -f "$2" "$work/ours-$1/mail.txt"; echo "$work/ours-$1/mail.txt"; }
export -f ours_dir

# The checks: each compares an output with the source and removes it.
check_dir() { bench_same "$src" "$1/random.bin"; }
check_file() { bench_same "$src" "$1"; }
check_hexbin() { bench_same "$src" "$work/hexbin/random.bin.data"; rm -f "$work/hexbin"/random.bin.*; }
back_uu() { uudecode -o "$work/back.bin" "$1" && bench_same "$src" "$work/back.bin"; local r=$?; rm -f "$1"; return $r; }
back_b64() {
  "$BENCH_PY" - "$1" "$work/back.b64" <<'PY'
import sys
t = open(sys.argv[1], 'rb').read()
i = t.find(b'\r\n\r\n', t.find(b'Content-Transfer-Encoding'))
open(sys.argv[2], 'wb').write(t[i + 4:] if i >= 0 else t)
PY
  base64 -d -i "$work/back.b64" > "$work/back.bin" && bench_same "$src" "$work/back.bin"
  local r=$?; rm -f "$1" "$work/back.b64"; return $r
}
back_hqx() {
  rm -rf "$work/back"; mkdir -p "$work/back"
  (cd "$work/back" && hexbin -d "$1" >/dev/null 2>&1)
  local r=1; for f in "$work/back"/*.data; do [ -f "$f" ] && cmp -s "$src" "$f" && r=0; done
  rm -rf "$work/back" "$1"; return $r
}
export -f check_dir check_file check_hexbin back_uu back_b64 back_hqx

# decode_steps SIZE [--all-peers]
decode_steps() {
  local size=$1 all=${2:-}
  local m="$work/mail"
  mkdir -p "$work/uuv" "$work/hexbin"
  local -a uuv_uu=() uuv_xx=() uuv_b64=() uuv_hqx=()
  if [ -n "$all" ]; then
    uuv_uu=(--peer uudeview "uudeview -i -o -q -p $work/uuv $m.section.uu" --check uudeview "check_dir $work/uuv")
    uuv_b64=(--peer uudeview "uudeview -i -o -q -p $work/uuv $m.b64" --check uudeview "check_dir $work/uuv")
    uuv_hqx=(--peer uudeview "uudeview -i -o -q -p $work/uuv $m.section.hqx" --check uudeview "check_dir $work/uuv")
  fi
  # uudeview is the only other xxencode decoder here, and it drops the last line (named wrong).
  if [ -n "$all" ]; then
    uuv_xx=(--peer uudeview "uudeview -i -o -q -p $work/uuv $m.section.xx" --check uudeview "check_dir $work/uuv")
  fi

  mail uu 1
  bench_step "decode uu" "$size" \
    --ours DecodeFile "exec $driver decode $(ours_dir uu "$m.uu")" --check DecodeFile "check_dir $work/ours-uu" \
    --peer uudecode "exec uudecode -o $work/uudecode.out $m.uu" --check uudecode "check_file $work/uudecode.out" \
    "${uuv_uu[@]}" \
    --cp "exec cp $src $work/copy" --check cp "rm -f $work/copy" --goal-peer 0.5 --goal-cp 3 --goal-mem 16
  mail xx 4
  bench_step "decode xx" "$size" \
    --ours DecodeFile "exec $driver decode $(ours_dir xx "$m.xx")" --check DecodeFile "check_dir $work/ours-xx" \
    "${uuv_xx[@]}" \
    --cp "exec cp $src $work/copy" --check cp "rm -f $work/copy" --goal-peer 0.5 --goal-cp 3 --goal-mem 16
  mail b64 2
  bench_step "decode Base64" "$size" \
    --ours DecodeFile "exec $driver decode $(ours_dir b64 "$m.b64")" --check DecodeFile "check_dir $work/ours-b64" \
    --peer "base64 -d" "exec base64 -d $m.section.b64 > $work/base64.out" --check "base64 -d" "check_file $work/base64.out" \
    "${uuv_b64[@]}" \
    --cp "exec cp $src $work/copy" --check cp "rm -f $work/copy" --goal-peer 0.5 --goal-cp 3 --goal-mem 16
  mail hqx 3
  bench_step "decode BinHex" "$size" \
    --ours DecodeFile "exec $driver decode $(ours_dir hqx "$m.hqx")" --check DecodeFile "check_dir $work/ours-hqx" \
    --peer hexbin "cd $work/hexbin && exec hexbin -d $m.hqx" --check hexbin check_hexbin \
    "${uuv_hqx[@]}" \
    --cp "exec cp $src $work/copy" --check cp "rm -f $work/copy" --goal-cp 3 --goal-mem 16
  rm -rf "$work"/ours-* "$work/uuv" "$work/hexbin" "$work/copy" "$work"/mail.*
}

# encode_steps SRC SIZE
encode_steps() {
  local s=$1 size=$2
  bench_step "encode uu" "$size" \
    --ours EncodeFile "exec $driver encode $s $work/e.uu 1" --check EncodeFile "back_uu $work/e.uu" \
    --peer uuencode "exec uuencode $s random.bin > $work/p.uu" --check uuencode "back_uu $work/p.uu" \
    --cp "exec cp $s $work/copy" --check cp "rm -f $work/copy" --goal-cp 3 --goal-mem 16
  bench_step "encode Base64" "$size" \
    --ours EncodeFile "exec $driver encode $s $work/e.b64 2" --check EncodeFile "back_b64 $work/e.b64" \
    --peer base64 "exec base64 $s > $work/p.b64" --check base64 "back_b64 $work/p.b64" \
    --cp "exec cp $s $work/copy" --check cp "rm -f $work/copy" --goal-cp 3 --goal-mem 16
  bench_step "encode BinHex" "$size" \
    --ours EncodeFile "exec $driver encode $s $work/e.hqx 3" --check EncodeFile "back_hqx $work/e.hqx" \
    --peer binhex "exec binhex -d $s > $work/p.hqx" --check binhex "back_hqx $work/p.hqx" \
    --cp "exec cp $s $work/copy" --check cp "rm -f $work/copy" --goal-cp 3 --goal-mem 16
  rm -f "$work/copy"
}

for mib in ${CODECS_SIZES:-100 1024}; do
  export src="$work/random.bin"
  cp "$(bench_random_file "$mib")" "$src"
  sync "$src"
  size="$mib MiB"; [ "$mib" -ge 1024 ] && size="$((mib / 1024)) GiB"
  if [ "$mib" -ge 1024 ]; then decode_steps "$size"; else decode_steps "$size" --all-peers; fi
  encode_steps "$src" "$size"
  rm -f "$src"
done
rm -rf "$work"
