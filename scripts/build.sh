#!/usr/bin/env bash
# Configures and builds Zenithor into build/ (warnings are errors when CI=true).
# Usage: scripts/build.sh [target...]   (without targets, everything: program, demo movie,
# tests, benchmarks and tools)
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENITHOR_WERROR=$werror >/dev/null
else
  cmake -S . -B build -DZENITHOR_WERROR=$werror >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
