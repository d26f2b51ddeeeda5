#!/usr/bin/env bash
# The decode path on a 100 MiB Base64 mail against the library's decode sequence alone.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

[ -f "$BENCH_BUILD/app/libkestrun_core.a" ] || bench_build

# Beside libBREVEX32.so, which the program opens from its own folder.
driver="$BENCH_BUILD/bin/decodepath_driver"
# shellcheck disable=SC2046
g++ -O2 -std=c++20 -fPIC -DQT_NO_KEYWORDS -I"$BENCH_ROOT/app" -I"$BENCH_ROOT/lib" \
  "$BENCH_ROOT/bench/decodepath_driver.cpp" "$BENCH_BUILD/app/libkestrun_core.a" \
  $(pkg-config --cflags --libs Qt6Widgets libzip zlib) -ldl -o "$driver"

work="$BENCH_OUT/decodepath"
rm -rf "$work"; mkdir -p "$work"
payload=$(bench_random_file 75)
mail="$work/mail.mim"
{
  printf 'From: bench@example.org\r\nSubject: big\r\nMIME-Version: 1.0\r\n'
  printf 'Content-Type: multipart/mixed; boundary="=_b_="\r\n\r\n--=_b_=\r\n'
  printf 'Content-Type: application/octet-stream; name="big.bin"\r\nContent-Transfer-Encoding: base64\r\n'
  printf 'Content-Disposition: attachment; filename="big.bin"\r\n\r\n'
  base64 -w 76 "$payload" | sed 's/$/\r/'
  printf '\r\n--=_b_=--\r\n'
} > "$mail"
echo "  mail: $(( $(stat -c %s "$mail") / 1048576 )) MiB"

run() { # label mode
  local dir="$work/$2"
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$mail" "$dir/mail.mim"
  cat "$dir/mail.mim" > /dev/null
  measure decodepath "$1" "$driver" "$2" "$dir/mail.mim"
  cmp -s "$dir/big.bin" "$payload" || echo "  ($1: decoded file differs)"
}
for round in 1 2; do
  run "library sequence" library
  run "decode path" undec
done
bench_ratio decodepath "decode path" "library sequence"

# A disk image of zeros, without a line break: the checks and repairs keep memory flat.
zeros="$work/zeros.img"
head -c $((200 * 1024 * 1024)) /dev/zero > "$zeros"
echo "  200 MiB of zeros, no line break"
measure decodepath-zeros "decode path" "$driver" undec "$zeros" # decodes nothing
bench_peak_under decodepath-zeros "decode path" 40
rm -f "$zeros"
