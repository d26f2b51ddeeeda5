#!/usr/bin/env bash
# The program's decode path (undec: the checks, repairs and the list of decoded files) on a 100 MiB
# Base64 mail, against the library's decode sequence alone on the same mail: the ratio is what the
# program adds. A 200 MiB disk image of zeros without a line break keeps memory flat.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_built

# The program opens libBREVEX32.so from its own folder: the driver lives beside it.
driver="$BENCH_BIN/decodepath_driver"
export work="$BENCH_OUT/decodepath"
rm -rf "$work"; mkdir -p "$work/undec" "$work/library"
export payload; payload=$(bench_random_file 75)
mail="$work/mail.mim"
{
  printf 'From: bench@example.org\r\nSubject: big\r\nMIME-Version: 1.0\r\n'
  printf 'Content-Type: multipart/mixed; boundary="=_b_="\r\n\r\n--=_b_=\r\n'
  printf 'Content-Type: application/octet-stream; name="big.bin"\r\nContent-Transfer-Encoding: base64\r\n'
  printf 'Content-Disposition: attachment; filename="big.bin"\r\n\r\n'
  base64 -w 76 "$payload" | sed 's/$/\r/'
  printf '\r\n--=_b_=--\r\n'
} > "$mail"
ln "$mail" "$work/undec/mail.mim"
ln "$mail" "$work/library/mail.mim"
cat "$mail" > /dev/null
# Only the mail stays in the folder between runs.
check_out() { local r=0; cmp -s "$1/big.bin" "$payload" || { echo "$1/big.bin differs"; r=1; }
  find "$1" -mindepth 1 ! -name mail.mim -exec rm -rf {} +; return $r; }
export -f check_out

size="$(( $(stat -c %s "$mail") / 1048576 )) MiB"
bench_step "decode path / library" "$size" \
  --ours "decode path" "$driver undec $work/undec/mail.mim" --check "decode path" "check_out $work/undec" \
  --peer "library sequence" "$driver library $work/library/mail.mim" --check "library sequence" "check_out $work/library" \
  --cp "cp $payload $work/copy" --check cp "rm -f $work/copy" --goal-mem 40
rm -rf "$work/undec" "$work/library" "$mail"

zeros="$work/zeros.img"
head -c $((200 * 1024 * 1024)) /dev/zero > "$zeros"
bench_step "decode path, zeros" "200 MiB" \
  --ours "decode path" "$driver undec $zeros 0" \
  --cp "cp $zeros $work/copy" --check cp "rm -f $work/copy" --goal-mem 40
rm -rf "$work"
