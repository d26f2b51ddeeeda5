#!/usr/bin/env bash
# Installs what is missing, builds and starts kestrun. Arguments go to the program; a file named
# relative to the folder run.sh was started from is found there.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DKESTRUN_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)"
exec "$root/build/bin/kestrun" "$@"
