#!/usr/bin/env bash
# Runs a test program on its own Xvfb display under a window manager (openbox), so that windows
# get title bars, a stacking order and the focus as on a desktop, and input can be sent through the
# X server (xdotool). Usage: scripts/xvfb-wm-test.sh TEST-PROGRAM [ARG...]
set -euo pipefail
if [ -z "${KESTRUN_UNDER_XVFB:-}" ]; then
  # Without -noreset the server resets each time its last client goes (each xprop below).
  exec env KESTRUN_UNDER_XVFB=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
# libxkbcommon-x11 reads keymap names past their end; that is the system's, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
export QT_QPA_PLATFORM=xcb
wmhome=$(mktemp -d)
HOME="$wmhome" openbox --sm-disable >"$wmhome/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$wmhome"' EXIT
for _ in $(seq 100); do # the window manager is there once it names its check window
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { cat "$wmhome/openbox.log" >&2; echo "openbox ended" >&2; exit 1; }
  sleep 0.1
done
"$@"
