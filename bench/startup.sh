#!/usr/bin/env bash
# Start-up: the time from the program's start until its main window is mapped, on an Xvfb display
# with a fresh home, 20 starts after one that sets the home up. Goal: median at most 100 ms.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_install xvfb xauth
bench_built
if [ -z "${BENCH_UNDER_XVFB:-}" ]; then
  exec env BENCH_UNDER_XVFB=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
export XDG_RUNTIME_DIR="$home/run" KESTRUN_HOME="$home/.local/share/kestrun 2004" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$home/run"

start() { "$BENCH_BIN/map_wait" 20000 "Kestrun 2004" -- "$BENCH_BIN/kestrun"; }
start > /dev/null
times=()
for _ in $(seq "${STARTS:-20}"); do
  r=$(start) || { echo "  a start failed: $r" >&2; exit 1; }
  times+=("$(echo "$r" | awk '{ printf "%.4f", $2 / 1000 }')")
done
"$BENCH_PY" "$BENCH_ROOT/bench/pair.py" times "start-up, window mapped" "-" 0.100 "${times[@]}"
