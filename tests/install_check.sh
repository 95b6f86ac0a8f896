# cmake --install puts the binary and a desktop entry (Tessavo, Graphics) in place.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/tessavo" ] || fail "no executable bin/tessavo"
entry="$prefix/share/applications/tessavo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=Tessavo' "$entry" || fail "the entry is not named Tessavo"
grep -qx 'Exec=tessavo' "$entry" || fail "the entry does not start tessavo"
grep -q '^Categories=.*Graphics;' "$entry" || fail "the entry is not in the Graphics category"
grep -qx 'Type=Application' "$entry" || fail "the entry is not an application"
echo "install check passed"
