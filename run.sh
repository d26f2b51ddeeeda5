#!/usr/bin/env bash
# Installs what is missing, builds and starts kestrun. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRUN_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/kestrun "$@"
