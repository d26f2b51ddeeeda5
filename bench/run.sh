#!/usr/bin/env bash
# Benchmarks against peer tools, run on demand (not part of the tests).
# Usage: bench/run.sh [topic ...]   topics are the bench/<topic>.sh scripts; default: all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_build

topics=("$@")
if [ ${#topics[@]} -eq 0 ]; then
  for f in bench/*.sh; do
    name=$(basename "$f" .sh)
    case "$name" in run|lib) ;; *) topics+=("$name") ;; esac
  done
fi
for t in "${topics[@]}"; do
  echo "=== $t"
  bash "bench/$t.sh"
done
