#!/usr/bin/env bash
# The re-flow of a 100 MiB Base64 body of 1000-character lines into lines of 76, and of a 200 MiB
# body on one line, against one copy of the same file (there is no peer that re-flows). Every output
# is checked: lines of 76 characters holding the body's characters in order.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_built

driver="$BENCH_BIN/reflow_driver"
export work="$BENCH_OUT/reflow"
mkdir -p "$work"
body="$work/body-100M.txt"
[ -f "$body" ] || head -c $((100 * 1024 * 1024)) < <(base64 -w 1000 "$(bench_random_file 75)") > "$body"
flat="$work/oneline-200M.txt"
[ -f "$flat" ] || head -c $((200 * 1024 * 1024)) < <(base64 -w 0 "$(bench_random_file 150)") > "$flat"
cat "$body" "$flat" > /dev/null

# check_reflow SOURCE OUT: every line of OUT but the last is 76 characters, and OUT holds SOURCE's
# characters in order. Removes OUT.
check_reflow() {
  local r=0
  awk 'NR > 1 && length(prev) != 77 { bad = 1 } { prev = $0 } END { exit bad }' "$2" \
    || { echo "a line of $2 is not 76 characters"; r=1; }
  [ "$(tr -d '\r\n' < "$1" | md5sum)" = "$(tr -d '\r\n' < "$2" | md5sum)" ] \
    || { echo "$2 does not hold the characters of $1 in order"; r=1; }
  rm -f "$2"
  return $r
}
export -f check_reflow

bench_step "reflow 1000-char lines" "100 MiB" \
  --ours kestrun "$driver $body $work/out.txt" --check kestrun "check_reflow $body $work/out.txt" \
  --cp "cp $body $work/copy" --check cp "rm -f $work/copy" --goal-mem 16
bench_step "reflow one line" "200 MiB" \
  --ours kestrun "$driver $flat $work/out.txt" --check kestrun "check_reflow $flat $work/out.txt" \
  --cp "cp $flat $work/copy" --check cp "rm -f $work/copy" --goal-mem 16
