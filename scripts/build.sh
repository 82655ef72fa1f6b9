#!/usr/bin/env bash
# Configures and builds Zenithor into build/ (warnings are errors when CI=true).
# Usage: scripts/build.sh [target...]   (without targets, everything: program, demo movie,
# tests, benchmarks and tools)
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# A compiler cache, where installed, makes the rebuild of a fresh clone cheap.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENITHOR_WERROR=$werror \
    "${launcher[@]}" >/dev/null
else
  cmake -S . -B build -DZENITHOR_WERROR=$werror >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
