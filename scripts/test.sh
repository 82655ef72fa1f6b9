#!/usr/bin/env bash
# Installs what Zenithor needs, checks the formatting, builds it and runs every test under a
# private X server, then again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# threaded areas' tests under ThreadSanitizer. Arguments go to the first ctest run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
(cd "$root/build" && XDG_RUNTIME_DIR="$runtime" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure --parallel "$(nproc)" "$@")
"$root/scripts/test-sanitizers.sh"
"$root/scripts/test-tsan.sh"
