#!/usr/bin/env bash
# Runs one test program on an X server of its own, so GUI tests running side by side never
# share keyboard focus, the active window or the pointer.
set -u
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
display=""
read -r -t 20 display <"$fifo"
rm -f "$fifo"
if [ -z "$display" ]; then
  echo "own-display.sh: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
runtime="$(mktemp -d)"
chmod 700 "$runtime"
DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$runtime"
exit $status
