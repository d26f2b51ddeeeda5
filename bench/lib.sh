# Shared helpers for the benchmark targets (sourced). A target is a script bench/<name>.sh that
# makes its inputs and calls bench_step once per figure.
BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH_BUILD="$BENCH_ROOT/build-bench"
BENCH_BIN="$BENCH_BUILD/bin"
BENCH_OUT="${BENCH_OUT:-$BENCH_ROOT/bench/out}"
BENCH_PY=/usr/bin/python3 # the system's, which has the Debian peer modules
export BENCH_ROOT BENCH_BUILD BENCH_BIN BENCH_OUT BENCH_PY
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

# Builds the project and the drivers optimised, without sanitizers.
bench_build() {
  "$BENCH_ROOT/scripts/deps.sh" test
  cmake -S "$BENCH_ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRUN_TESTS=OFF >/dev/null
  cmake --build "$BENCH_BUILD" -j"${BENCH_JOBS:-8}" >/dev/null
}
# Brings the build up to date (run.sh has just built it; a target run alone builds here).
bench_built() {
  if [ -f "$BENCH_BUILD/CMakeCache.txt" ]; then cmake --build "$BENCH_BUILD" -j"${BENCH_JOBS:-8}" >/dev/null
  else bench_build; fi
}

# A random file of the given size in MiB, made once and kept in bench/out.
bench_random_file() {
  local mib=$1 path="$BENCH_OUT/random-$1M.bin"
  [ -f "$path" ] || head -c "$((mib * 1024 * 1024))" /dev/urandom > "$path"
  echo "$path"
}

# bench_step OPERATION SIZE --ours NAME CMD [--peer NAME CMD]... [--cp CMD] [--check NAME CMD]...
#            [--goal-peer X] [--goal-cp X] [--goal-mem MIB]
# Runs the commands in turn, round after round (bench/pair.py says how), prints the figures and adds
# a row to the table. Fails when our output is wrong. Check commands may call shell functions that
# the target exported (export -f) and variables it exported.
bench_step() {
  "$BENCH_PY" "$BENCH_ROOT/bench/pair.py" step "$@"
}

# bench_same FILE FILE: the check that an output equals its source (then removes the output).
bench_same() {
  local ok=0
  cmp -s "$1" "$2" || { echo "$2 differs from $1"; ok=1; }
  rm -rf "$2"
  return $ok
}
export -f bench_same
