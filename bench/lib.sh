# Shared helpers for the benchmark scripts (sourced).
BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH_BUILD="$BENCH_ROOT/build-bench"
BENCH_OUT="${BENCH_OUT:-$BENCH_ROOT/bench/out}"
mkdir -p "$BENCH_OUT"

# Installs Debian packages that are missing.
bench_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Builds the project optimised, without sanitizers, once per run.
bench_build() {
  "$BENCH_ROOT/scripts/deps.sh" test
  bench_install time bc
  cmake -S "$BENCH_ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRUN_TESTS=OFF >/dev/null
  cmake --build "$BENCH_BUILD" -j"$(nproc)" >/dev/null
}

# A random file of the given size in MiB, made once and kept in bench/out.
bench_random_file() {
  local mib=$1 path="$BENCH_OUT/random-$1M.bin"
  [ -f "$path" ] || head -c "$((mib * 1024 * 1024))" /dev/urandom > "$path"
  echo "$path"
}

# measure GROUP LABEL command...: runs the command once (after a warm-up read of its inputs by the
# caller), records wall seconds and peak memory, and prints a row. Rows of one group are compared by
# bench_report GROUP.
declare -gA BENCH_TIME BENCH_MEM
measure() {
  local group=$1 label=$2; shift 2
  local tf; tf=$(mktemp)
  /usr/bin/time -f "%e %M" -o "$tf" "$@" >/dev/null 2>&1 || echo "  ($label exited with $?)"
  read -r secs kib < <(tail -n 1 "$tf"); rm -f "$tf" # after time's note of a failed exit
  BENCH_TIME["$group|$label"]=$secs
  BENCH_MEM["$group|$label"]=$kib
  printf "  %-28s %8.2f s %9.1f MiB\n" "$label" "$secs" "$(echo "$kib/1024" | bc -l)"
}

# bench_ratio GROUP OURS PEER...: prints our time as a ratio to the fastest of the peers given.
bench_ratio() {
  local group=$1 ours=$2; shift 2
  local best="" bestlabel=""
  for p in "$@"; do
    local t=${BENCH_TIME["$group|$p"]:-}
    [ -n "$t" ] || continue
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; bestlabel=$p; fi
  done
  [ -n "$best" ] || { echo "  no peer measured for $group"; return; }
  local mine=${BENCH_TIME["$group|$ours"]}
  printf "  %s: %s / fastest peer %s = %.2f\n" "$group" "$ours" "$bestlabel" \
    "$(echo "$mine / ($best + 0.000001)" | bc -l)"
}

# bench_peak_under GROUP LABEL MIB: says whether the peak memory measured stayed under MIB.
bench_peak_under() {
  local kib=${BENCH_MEM["$1|$2"]:-0}
  if (( kib < $3 * 1024 )); then echo "  $1: peak memory under $3 MiB"; else echo "  $1: peak memory over $3 MiB"; fi
}
