#!/usr/bin/env bash
# The install step puts the program, its desktop entry and its icon in place, and the
# entry hands every movie type of the open dialog's filter to the program.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/zenithor"
entry="$prefix/share/applications/zenithor.desktop"
test -f "$entry"
test -f "$prefix/share/icons/hicolor/256x256/apps/zenithor.png"
desktop-file-validate "$entry"
grep -qx 'Exec=zenithor %F' "$entry"
mimes="$(sed -n 's/^MimeType=//p' "$entry")"
# Each extension of the "quicktime" type maps to one of the entry's MIME types.
for ext in mov qt mpg mpeg mp4; do
  type="$(grep -h -E "^[^#].*[[:space:]]$ext([[:space:]]|$)" /etc/mime.types | awk '{print $1}' | head -n 1)"
  case ";$mimes" in
    *";$type;"*) ;;
    *) echo "extension .$ext ($type) is not in MimeType=$mimes" >&2; exit 1 ;;
  esac
done
echo "install ok"
