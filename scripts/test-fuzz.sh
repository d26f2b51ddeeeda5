#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, leak
# detection): the library's, the ZIP layer's listing and extraction, and the PICS reader's index
# and extraction; runs each for a bounded time from a seed corpus made here. A crash, a leak,
# undefined behaviour or a file written outside the input's (or the extraction's) folder fails the
# run.
# Usage: scripts/test-fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
mkdir -p "$build/fuzz"
seconds=${2:-${FUZZ_SECONDS:-20}}
out="$(cd "$build" && pwd)/fuzz"


cxx=$(command -v clang++ || true)
[ -n "$cxx" ] || { echo "clang++ is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
sources=()
for f in lib/*.cpp; do
  case "$f" in *_test.cpp) ;; *) sources+=("$f") ;; esac
done
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -Ilib -Ifuzz
       -fsanitize=address,undefined -fno-sanitize-recover=undefined)

# The library once, then each target against it.
objects=()
for f in "${sources[@]}"; do
  o="$out/$(basename "$f" .cpp).o"
  if [ ! -e "$o" ] || [ "$f" -nt "$o" ] || [ -n "$(find lib -name '*.h' -newer "$o" -print -quit)" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$f" -o "$o"
  fi
  objects+=("$o")
done
"$cxx" "${flags[@]}" fuzz/make_seeds.cpp "${objects[@]}" -o "$out/make_seeds"
for t in decode_sequence binhex; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "fuzz/${t}_fuzz.cpp" "${objects[@]}" -o "$out/${t}_fuzz"
done

# The ZIP layer's library routines over libzip, with Qt Core.
zip_flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fPIC -Iapp -Ilib $(pkg-config --cflags Qt6Core libzip)
           -fsanitize=address,undefined -fno-sanitize-recover=undefined)
zip_libs=($(pkg-config --libs Qt6Core libzip libdeflate) -lz -lcrypto)
zip_sources=(app/archive/zip_library.cpp app/archive/zip_open_archive.cpp app/archive/zip_listing.cpp
             app/archive/zip_requests.cpp app/archive/zip_aes_check.cpp app/archive/zip_extraction.cpp
             app/archive/zip_add_delete.cpp app/archive/zip_records.cpp app/archive/zip_aes.cpp app/archive/zip_archive_file.cpp
             app/archive/zip_parallel.cpp app/archive/zip_directory.cpp app/archive/zip_slices.cpp app/platform/files.cpp app/platform/unique_fd.cpp)
"$cxx" "${zip_flags[@]}" -fsanitize=fuzzer fuzz/zip_extract_fuzz.cpp "${zip_sources[@]}" "${zip_libs[@]}" \
  -o "$out/zip_extract_fuzz"
"$cxx" -std=c++20 -O1 fuzz/make_zip_seeds.cpp $(pkg-config --cflags --libs libzip) -o "$out/make_zip_seeds"

# The PICS reader over crafted sets, with the library's name rules.
pics_sources=(app/viewer/pics_reader.cpp app/platform/file_helpers.cpp app/platform/files.cpp app/platform/unique_fd.cpp)
"$cxx" "${zip_flags[@]}" -fsanitize=fuzzer fuzz/pics_reader_fuzz.cpp "${pics_sources[@]}" "$out/file_names.o" \
  $(pkg-config --libs Qt6Core) -o "$out/pics_reader_fuzz"
"$cxx" -std=c++20 -O1 fuzz/make_pics_seeds.cpp -o "$out/make_pics_seeds"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/zip-seeds" "$work/pics-seeds"
"$out/make_seeds" "$work/seeds"
cp fuzz/seeds/* "$work/seeds/"
"$out/make_zip_seeds" "$work/zip-seeds"
"$out/make_pics_seeds" "$work/pics-seeds"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
status=0
for t in decode_sequence binhex zip_extract pics_reader; do
  corpus="$work/corpus-$t"
  mkdir -p "$corpus"
  max_len=8192
  case "$t" in
    zip_extract) cp "$work/zip-seeds"/* "$corpus/" ;;
    pics_reader) cp "$work/pics-seeds"/* "$corpus/"; max_len=65536 ;; # a set with thumbnails takes 15 KB a picture
    *) cp "$work/seeds"/* "$corpus/" ;;
  esac
  echo "fuzzing $t for ${seconds}s"
  if ! (cd "$work" && "$out/${t}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
          -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/$t-" "$corpus" > "$work/$t.log" 2>&1); then
    echo "fuzz target $t failed:" >&2
    tail -40 "$work/$t.log" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$work/$t.log" | tail -2
  fi
done
exit $status
