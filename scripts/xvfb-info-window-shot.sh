#!/usr/bin/env bash
# Pictures the ZIP information window that "/vi" opens, on an archive of three files.
# Usage: scripts/xvfb-info-window-shot.sh OUT.png SHOT-SCRIPT KESTRUN WINDOW_SHOT
set -euo pipefail
out=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/src"
seq 1 4000 > "$dir/src/Long report of the year.txt"
printf 'x' > "$dir/src/tiny.txt"
: > "$dir/src/empty.dat"
(cd "$dir/src" && zip -q ../info-shot.zip ./*)
script=$1 kestrun=$2 shot=$3
KESTRUN_SHOT_TITLE=info-shot.zip "$script" "$kestrun" "$shot" "$out" /vi "$dir/info-shot.zip"
