#!/usr/bin/env bash
# Starts kestrun on its own Xvfb display with a fresh home, waits for its main window, saves a
# picture of it and checks that start-up made the program folder.
# Usage: scripts/xvfb-window-shot.sh KESTRUN WINDOW_SHOT OUT.png [ARG...]
# KESTRUN_SHOT_TITLE names another of the program's windows to picture (by its caption).
set -euo pipefail
if [ -z "${KESTRUN_UNDER_XVFB:-}" ]; then
  # Start the display search at a random number, so that runs side by side rarely pick the same one.
  # Without -noreset the server resets each time its last client goes (here each xwininfo below),
  # and drops a program that connects meanwhile: Qt then aborts before any window is shown.
  exec env KESTRUN_UNDER_XVFB=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
kestrun=$1 shot=$2 out=$3
shift 3
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
export KESTRUN_HOME="$home/.local/share/kestrun 2004" QT_QPA_PLATFORM=xcb
# libxkbcommon-x11 reads keymap names past their end; that is the system's, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
# Qt also names a 1x1 helper window after the program: take the one of the program's class.
title=${KESTRUN_SHOT_TITLE:-Kestrun 2004}
main_window() {
  xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\": (\"kestrun\"" 'index($0, t) {print $1; exit}' || true
}
"$kestrun" "$@" &
pid=$!
id=
for _ in $(seq 600); do # up to a minute on a loaded machine
  id=$(main_window)
  [ -n "$id" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "kestrun ended before showing its window" >&2; exit 1; }
  sleep 0.1
done
[ -n "$id" ] || { echo "no window captioned \"$title\"" >&2; exit 1; }
sleep 3.6 # the splash goes after 3 s
# A loaded machine may paint late: try again until the picture shows the window's drawing.
for try in $(seq 30); do
  id=$(main_window)
  [ -n "$id" ] && "$shot" "$id" "$out" && break
  [ "$try" -lt 30 ] || exit 1
  kill -0 "$pid" 2>/dev/null || { echo "kestrun ended before it was pictured" >&2; exit 1; }
  sleep 1
done
for f in temp favori~1 "New ZIP or HTX files" xpswitch.ini configks.dat viri.dat default.fpl kest2004.html; do
  [ -e "$KESTRUN_HOME/$f" ] || { echo "missing in the program folder: $f" >&2; exit 1; }
done
