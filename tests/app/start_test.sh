#!/usr/bin/env bash
# The start command as a user runs it outside a desktop session (no runtime folder) with
# an empty home: it builds the program and the demo movie and nothing else, the program
# opens the demo movie, its windows carry the program's icon, the open dialog works, and
# after a quit nothing was printed, nothing was written to the home folder and the
# private runtime folder is gone.
# Usage: start_test.sh SOURCE_DIR BUILD_DIR   (under an X server)
set -euo pipefail
source="$1"
build="$2"
tree="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$tree"
}
trap cleanup EXIT
fail() { echo "start_test: $*" >&2; exit 1; }

# A copy of the start command, with the install and build steps stood in for: they are
# done, and the build step records what it was asked to build.
mkdir -p "$tree/scripts" "$tree/build/demo" "$tree/home" "$tree/tmp"
cp "$source/scripts/start.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
printf '#!/bin/sh\necho "$@" >"%s/targets"\n' "$tree" >"$tree/scripts/build.sh"
chmod +x "$tree/scripts/"*.sh
ln -s "$build/zenithor" "$tree/build/zenithor"
ln -s "$build/demo/zenithor-demo.mp4" "$tree/build/demo/zenithor-demo.mp4"

env -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
  HOME="$tree/home" TMPDIR="$tree/tmp" \
  "$tree/scripts/start.sh" >"$tree/out" 2>"$tree/err" &
pid=$!

window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Zenithor$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the main window did not open"
xprop -id "$window" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) =' || fail "the main window has no icon"
[ -n "$(ls -A "$tree/tmp")" ] || fail "no private runtime folder while the program runs"

# The open dialog, from File > Load Movie's shortcut (taken once the demo movie's faces
# are built); Escape cancels it.
dialog=""
for _ in $(seq 30); do
  xdotool windowfocus --sync "$window" key ctrl+o
  for _ in $(seq 20); do
    dialog="$(xdotool search --onlyvisible --name '^Load Movie$' 2>/dev/null | head -n 1 || true)"
    [ -n "$dialog" ] && break 2
    sleep 0.1
  done
done
[ -n "$dialog" ] || fail "the open dialog did not open"
xprop -id "$dialog" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) =' || fail "the open dialog has no icon"
xdotool windowfocus --sync "$dialog" key Escape
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Load Movie$' >/dev/null 2>&1 || break
  sleep 0.1
done

xdotool windowfocus --sync "$window" key ctrl+q
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

[ ! -s "$tree/err" ] || fail "printed on a normal start and run: $(cat "$tree/err")"
[ ! -s "$tree/out" ] || fail "printed on a normal start and run: $(cat "$tree/out")"
[ -z "$(ls -A "$tree/home")" ] || fail "wrote to the home folder: $(cd "$tree/home" && find .)"
[ -z "$(ls -A "$tree/tmp")" ] || fail "left behind: $(cd "$tree/tmp" && find .)"

# What the start command built: the program and the demo movie need no test, benchmark
# or tool of their own.
read -r -a targets <"$tree/targets"
[ ${#targets[@]} -gt 0 ] || fail "the start command builds everything"
commands="$(ninja -C "$build" -t commands "${targets[@]}")"
grep -q -- '-o zenithor ' <<<"$commands" || fail "the start command does not build the program"
grep -q 'zenithor-demo.mp4' <<<"$commands" || fail "the start command does not write the demo movie"
others="$(grep -o -E -- '-c [^ ]*/(tests|bench|tools)/[^ ]*' <<<"$commands" |
  grep -v -E '/tests/support/|/tools/demo-movie/' || true)"
[ -z "$others" ] || fail "the start command builds tests, benchmarks or tools: $others"
echo "start ok"
