#!/usr/bin/env bash
# Replays the fuzz target on the seed corpus (written afresh by the tests' encoder) and
# on every committed crash reproducer; fails on a crash, a sanitizer report or a hang.
# Usage: replay.sh FUZZ_TARGET SEED_WRITER SEED_FOLDER CRASH_FOLDER
set -euo pipefail
target=$1 writer=$2 seeds=$3 crashes=$4
rm -rf "$seeds"
"$writer" "$seeds"
inputs=("$seeds"/*)
for file in "$crashes"/*; do
  [ -f "$file" ] && [ "$(basename "$file")" != README.md ] && inputs+=("$file")
done
# Named files are run once each, by libFuzzer and by the plain driver alike.
exec "$target" -timeout=60 -rss_limit_mb=4096 "${inputs[@]}"
