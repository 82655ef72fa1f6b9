#!/usr/bin/env bash
# Builds the tests of the areas that run threads of their own (the filter engine's render
# pool; the player's decoder, presenter and sound) with ThreadSanitizer into build-tsan/,
# and runs them, each on an X server of its own. Any report, in any of them, fails the run.
# tests/sanitizers/tsan.supp names the system libraries whose own accesses are ignored.
# Usage: scripts/test-tsan.sh [ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tsan"

# A compiler cache, where installed, makes the rebuild of a fresh clone cheap.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  # Optimised lightly, with line tables for the reports; no benchmarks.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="-O1 -g1" -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DZENITHOR_TSAN=ON -DZENITHOR_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target tsan_tests

reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
export TSAN_OPTIONS="log_path=$reports/tsan:suppressions=$root/tests/sanitizers/tsan.supp:second_deadlock_stack=1"
# Qt's own event dispatcher rather than GLib's: one uninstrumented library fewer.
export QT_NO_GLIB=1

status=0
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --label-regex '^tsan$' "$@" || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "ThreadSanitizer reports:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit $status
