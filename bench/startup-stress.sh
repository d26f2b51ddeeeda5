#!/usr/bin/env bash
# Starts the program many times until its main window is mapped, and keeps what went wrong.
# Usage: bench/startup-stress.sh [STARTS]   (default 1000)
# Each Xvfb display (xvfb-run -a, as the window tests start it) takes STARTS_PER_DISPLAY starts
# (default 10). STRESS_BUILD names the build folder (default build-asan: the sanitizers report an
# abort with its stack); STRESS_LOAD=1 runs the test suite beside it over and over. A start that
# ends before its window is mapped leaves its error output in bench/out/startup-stress/.
# STRESS_XVFB names the server's arguments (default "-screen 0 1024x768x24 -noreset"); without
# -noreset the server resets whenever its last client goes and drops a client that connects
# meanwhile ("Connection reset by peer"; the program aborts in Qt before mapping its window).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# --display FIRST COUNT (inside xvfb-run): COUNT starts on this display, numbered from FIRST.
if [ "${1:-}" = --display ]; then
  home=$(mktemp -d)
  export HOME="$home" XDG_RUNTIME_DIR="$home" KESTRUN_HOME="$home/kestrun 2004" QT_QPA_PLATFORM=xcb
  for ((i = $2; i < $2 + $3; i++)); do
    r=$("$MAP_WAIT" 60000 "Kestrun 2004" -- "$KESTRUN" 2> "$OUT/start-$i.log") || true
    case "$r" in
      mapped*) rm -f "$OUT/start-$i.log"; echo "$i ${r#mapped }" >> "$OUT/mapped.txt" ;;
      *) echo "$i $r" >> "$OUT/failed.txt"; echo "start $i: $r (log: $OUT/start-$i.log)" ;;
    esac
  done
  rm -rf "$home"
  exit 0
fi

bench_install xvfb xauth
starts=${1:-1000}
per=${STARTS_PER_DISPLAY:-10}
build="$BENCH_ROOT/${STRESS_BUILD:-build-asan}"
[ -x "$build/bin/kestrun" ] || { echo "no $build/bin/kestrun: build it first (./test.sh)" >&2; exit 2; }
[ -x "$BENCH_BIN/map_wait" ] || bench_build
out="$BENCH_OUT/startup-stress"
rm -rf "$out"; mkdir -p "$out"

load_pid=
if [ "${STRESS_LOAD:-0}" = 1 ]; then
  setsid bash -c 'while :; do QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" -j8 >/dev/null 2>&1; done' \
    _ "$BENCH_ROOT/build-asan" &
  load_pid=$!
fi
trap '[ -z "$load_pid" ] || kill -- "-$load_pid" 2>/dev/null || true' EXIT

export ASAN_OPTIONS="handle_abort=1:detect_leaks=0:strict_string_checks=0"
export UBSAN_OPTIONS="print_stacktrace=1"
export MAP_WAIT="$BENCH_BIN/map_wait" KESTRUN="$build/bin/kestrun" OUT="$out"
for ((first = 0; first < starts; first += per)); do
  n=$(( starts - first < per ? starts - first : per ))
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "${STRESS_XVFB:--screen 0 1024x768x24 -noreset}" "$BENCH_ROOT/bench/startup-stress.sh" --display "$first" "$n" \
    2>> "$out/xvfb.log" || echo "display for starts $first.. failed: $(tail -n 2 "$out/xvfb.log" | tr '\n' ' ')"
done
mapped=$(cat "$out/mapped.txt" 2>/dev/null | wc -l)
failed=$(cat "$out/failed.txt" 2>/dev/null | wc -l)
echo "starts: $starts, mapped: $mapped, failed: $failed (load: $(cut -d' ' -f1-3 /proc/loadavg))"
[ "$mapped" -eq "$starts" ]
