#!/usr/bin/env bash
# Fuzzes the movie opener for a given time with libFuzzer (needs clang), in the sanitizer
# build. The corpus grows in build-sanitize/fuzz/corpus (seeded by the tests' encoder);
# inputs that crash, hang or make a sanitizer report are written to
# build-sanitize/fuzz/findings; commit each to tests/fuzz/crashes/ once fixed.
# Usage: scripts/fuzz.sh SECONDS [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:?usage: scripts/fuzz.sh SECONDS [JOBS]}
jobs=${2:-1}
build="$root/build-sanitize"
if ! command -v clang++ >/dev/null; then
  echo "Fuzzing needs clang (scripts/install-deps.sh installs it)." >&2
  exit 1
fi
if [ -f "$build/CMakeCache.txt" ] && ! grep -q 'ZENITHOR_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt"; then
  echo "$build was configured without libFuzzer; remove it and run again." >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DZENITHOR_SANITIZE=ON -DZENITHOR_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target movie_fuzz fuzz_seed_corpus

work="$build/fuzz"
mkdir -p "$work/corpus" "$work/findings"
rm -rf "$work/seeds"
"$build/tests/fuzz/fuzz_seed_corpus" "$work/seeds"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
cd "$work"
status=0
"$build/tests/fuzz/movie_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -max_len=65536 -jobs="$jobs" -workers="$jobs" -artifact_prefix="$work/findings/" \
  -print_final_stats=1 "$work/corpus" "$work/seeds" || status=$?
echo "Findings in $work/findings:"
ls -l "$work/findings"
exit $status
