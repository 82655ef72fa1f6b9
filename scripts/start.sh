#!/usr/bin/env bash
# Installs what Zenithor needs, builds it and starts it.
# Usage: scripts/start.sh [movie]   (without a movie, the bundled demo movie is opened)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Zenithor is a desktop program and needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run -a $0 ${*:-}" >&2
  exit 1
fi
if [ $# -eq 0 ] && [ -f "$root/build/demo/zenithor-demo.mp4" ]; then
  set -- "$root/build/demo/zenithor-demo.mp4"
fi
exec "$root/build/zenithor" "$@"
