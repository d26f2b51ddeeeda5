#!/usr/bin/env bash
# Runs a test program on its own Xvfb display with the X platform, so that its window pictures
# are taken from a real X server.
# Usage: scripts/xvfb-widget-test.sh TEST-PROGRAM [ARG...]
set -euo pipefail
if [ -z "${KESTRUN_UNDER_XVFB:-}" ]; then
  exec env KESTRUN_UNDER_XVFB=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" "$0" "$@"
fi
# libxkbcommon-x11 reads keymap names past their end; that is the system's, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
export QT_QPA_PLATFORM=xcb
exec "$@"
