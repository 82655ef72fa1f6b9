#!/usr/bin/env bash
# Fails when a C++ file differs from .clang-format, formatted by clang-format 14 (Debian 12's):
# one pinned version, since each release formats a little differently.
# Usage: scripts/check-format.sh        (clang-format-14 -i on the listed files fixes them)
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "check-format: $format is not installed" >&2; exit 1; }
status=0
while IFS= read -r file; do
  if ! "$format" --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file" >&2
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h')
exit $status
