# cmake --install puts both programs, the desktop entry (Tessavo, Graphics) with
# its icon in every size, the AppStream data and the manual pages in place.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/tessavo" ] || fail "no executable bin/tessavo"
[ -x "$prefix/bin/tessavo-plan" ] || fail "no executable bin/tessavo-plan"
entry="$prefix/share/applications/tessavo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=Tessavo' "$entry" || fail "the entry is not named Tessavo"
grep -qx 'Exec=tessavo' "$entry" || fail "the entry does not start tessavo"
grep -q '^Categories=.*Graphics;' "$entry" || fail "the entry is not in the Graphics category"
grep -qx 'Type=Application' "$entry" || fail "the entry is not an application"
grep -qx 'Icon=tessavo' "$entry" || fail "the entry does not use the tessavo icon"

# Each rendered size is the size its folder names.
icons="$prefix/share/icons/hicolor"
[ -f "$icons/scalable/apps/tessavo.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/tessavo.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format %wx%h "$png")"
done

[ -f "$prefix/share/metainfo/org.tessavo.Tessavo.metainfo.xml" ] || fail "no AppStream metainfo"
for page in tessavo tessavo-plan; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q "^\.TH \"\?${page^^}\"\? \"\?1" || fail "no manual page for $page"
done
echo "install check passed"
