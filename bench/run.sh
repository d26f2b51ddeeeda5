#!/usr/bin/env bash
# Benchmarks against peer tools, run on demand (not part of the tests).
# Usage: bench/run.sh all | TARGET...   a target is a script bench/<target>.sh that calls bench_step
# (bench/lib.sh) once per figure. Prints each target's figures, then one table of them all.
# BENCH_PAIRS sets the rounds per figure (default 5); BENCH_OUT the scratch folder (bench/out).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

targets=("$@")
if [ ${#targets[@]} -eq 0 ] || [ "${targets[0]}" = all ]; then
  targets=()
  for f in bench/*.sh; do
    name=$(basename "$f" .sh)
    case "$name" in run|lib|startup-stress) ;; *) targets+=("$name") ;; esac
  done
fi
for t in "${targets[@]}"; do
  [ -f "bench/$t.sh" ] || { echo "no target bench/$t.sh" >&2; exit 2; }
done

bench_build
export BENCH_TABLE="$BENCH_OUT/table.tsv"
: > "$BENCH_TABLE"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%F %H:%M UTC')"
failed=()
for t in "${targets[@]}"; do
  echo "=== $t"
  bash "bench/$t.sh" || failed+=("$t")
done
echo
echo "=== table (times are medians of ${BENCH_PAIRS:-5} rounds; ratios: median [range] of the per-round ratios)"
"$BENCH_PY" bench/pair.py table "$BENCH_TABLE"
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
