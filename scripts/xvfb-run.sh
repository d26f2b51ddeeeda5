#!/usr/bin/env bash
# Runs a program on its own Xvfb display: xvfb-run.sh PROGRAM [ARG...].
set -euo pipefail
# Start the display search at a random number, so that runs side by side rarely pick the same one.
# libxkbcommon-x11 reads keymap names past their end; that is the system's, not ours.
exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" \
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24" "$@"
