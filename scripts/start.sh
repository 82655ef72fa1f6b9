#!/usr/bin/env bash
# Installs what Zenithor needs, builds the program and its demo movie (nothing else) and
# starts it.
# Usage: scripts/start.sh [movie]   (without a movie, the bundled demo movie is opened)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" zenithor demo_movie
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Zenithor is a desktop program and needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Start it from a desktop session, or under a virtual one: xvfb-run -a $0 ${*:-}" >&2
  exit 1
fi
if [ $# -eq 0 ] && [ -f "$root/build/demo/zenithor-demo.mp4" ]; then
  set -- "$root/build/demo/zenithor-demo.mp4"
fi
# Outside a desktop session there is no runtime folder; the program gets a private one
# for as long as it runs.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  status=0
  "$root/build/zenithor" "$@" || status=$?
  exit $status
fi
exec "$root/build/zenithor" "$@"
