#!/usr/bin/env bash
# Builds Zenithor with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs every test under a private X server. Any sanitizer report, in
# any process a test starts, fails the run. Clang is used where it is installed (its
# checks are wider, and the movie fuzz target becomes a libFuzzer program), gcc otherwise.
# Usage: scripts/test-sanitizers.sh [ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-sanitize"
"$root/scripts/install-deps.sh"

# A compiler cache, where installed, makes the rebuild of a fresh clone cheap.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  compilers=()
  debug=-g1
  if command -v clang >/dev/null && command -v clang++ >/dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    debug=-gline-tables-only
  fi
  # Optimised lightly, with line tables for the reports; no benchmarks.
  cmake -S "$root" -B "$build" -G Ninja "${compilers[@]}" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="-O1 $debug" -DCMAKE_CXX_FLAGS="-O1 $debug" \
    -DZENITHOR_SANITIZE=ON -DZENITHOR_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

reports="$(mktemp -d)"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime" "$reports"' EXIT
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

status=0
cd "$build"
XDG_RUNTIME_DIR="$runtime" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit $status
