#!/usr/bin/env bash
# The re-flow of a 100 MiB Base64 body of 1000-character lines, against one copy of the file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ -f "$BENCH_BUILD/app/libkestrun_core.a" ] || bench_build

driver="$BENCH_OUT/reflow_driver"
g++ -O2 -std=c++20 -fPIC -I"$BENCH_ROOT/app" -I"$BENCH_ROOT/lib" "$BENCH_ROOT/bench/reflow_driver.cpp" \
  "$BENCH_BUILD/app/libkestrun_core.a" $(pkg-config --cflags --libs Qt6Widgets libzip zlib) -ldl -o "$driver"

body="$BENCH_OUT/reflow-body-100M.txt"
if [ ! -f "$body" ]; then
  head -c $((100 * 1024 * 1024)) < <(base64 -w 1000 "$(bench_random_file 75)") > "$body"
fi
cat "$body" > /dev/null

echo "reflow: 100 MiB body, 1000-character lines"
measure reflow cp cp "$body" "$BENCH_OUT/reflow-copy.txt"
measure reflow kestrun "$driver" "$body" "$BENCH_OUT/reflow-out.txt"
bench_ratio reflow kestrun cp

# The output: every line but the last is 76 characters, and no character was lost or added.
awk 'NR > 1 && length(prev) != 77 { bad = 1 } { prev = $0 } END { exit bad }' "$BENCH_OUT/reflow-out.txt" \
  || echo "  reflow output has a line that is not 76 characters"
if [ "$(tr -d '\r\n' < "$body" | md5sum)" = "$(tr -d '\r\n' < "$BENCH_OUT/reflow-out.txt" | md5sum)" ]; then
  echo "  output holds the body's characters in order"
else
  echo "  output differs from the body"
fi
rm -f "$BENCH_OUT/reflow-copy.txt" "$BENCH_OUT/reflow-out.txt"

# A body written as one enormous line: memory stays flat.
flat="$BENCH_OUT/reflow-oneline-200M.txt"
if [ ! -f "$flat" ]; then
  head -c $((200 * 1024 * 1024)) < <(base64 -w 0 "$(bench_random_file 150)") > "$flat"
fi
cat "$flat" > /dev/null
echo "reflow: 200 MiB body on one line"
measure reflow-oneline cp cp "$flat" "$BENCH_OUT/reflow-copy.txt"
measure reflow-oneline kestrun "$driver" "$flat" "$BENCH_OUT/reflow-out.txt"
bench_ratio reflow-oneline kestrun cp
bench_peak_under reflow-oneline kestrun 40
if [ "$(md5sum < "$flat")" = "$(tr -d '\r\n' < "$BENCH_OUT/reflow-out.txt" | md5sum)" ]; then
  echo "  output holds the body's characters in order"
else
  echo "  output differs from the body"
fi
rm -f "$BENCH_OUT/reflow-copy.txt" "$BENCH_OUT/reflow-out.txt"
