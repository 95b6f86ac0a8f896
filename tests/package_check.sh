# The packages scripts/package.sh made in the folder $1: their file lists, the
# desktop entry and AppStream data as the validators see them, lintian, and the
# Debian package installed with dpkg (unpacked where that is not possible),
# both programs run from it, and removed again without a trace.
source "$(dirname "$0")/e2e/lib.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath "$1")
version=$(sed -n 's/^project(Tessavo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
deb=$out/tessavo_${version}_amd64.deb
zip=$out/tessavo-$version-windows.zip
[ -f "$deb" ] || e2e_fail "no $deb"
[ -f "$zip" ] || e2e_fail "no $zip"
unpacked=$(mktemp -d)
cleanup() { rm -rf "$unpacked"; }
trap cleanup EXIT

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package) $(field Version) $(field Architecture)" = "tessavo $version amd64" ] ||
  e2e_fail "the package is $(field Package) $(field Version) $(field Architecture)"
# Found by dpkg-shlibdeps from the binaries: the C library, Qt's widgets and
# cairo; and the sheet's font.
for package in 'libc6 (>=' 'libqt6widgets6 (>=' 'libcairo2 (>=' 'fonts-dejavu-core'; do
  grep -qF "$package" <<<"$(field Depends)" ||
    e2e_fail "the package does not depend on $package: $(field Depends)"
done

expected=(
  usr/bin/tessavo usr/bin/tessavo-plan
  usr/share/applications/tessavo.desktop
  usr/share/doc/tessavo/changelog.gz usr/share/doc/tessavo/copyright
  usr/share/icons/hicolor/scalable/apps/tessavo.svg
  usr/share/man/man1/tessavo.1.gz usr/share/man/man1/tessavo-plan.1.gz
  usr/share/locale/ru/LC_MESSAGES/tessavo-plan.mo
  usr/share/metainfo/org.tessavo.Tessavo.metainfo.xml
)
for size in 16 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tessavo.png"); done
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) - <<<"$files" || e2e_fail "the package holds other files than these"

zip_files=$(unzip -Z1 "$zip" | grep -v "/$" | sort)
diff <(printf "tessavo-$version-windows/%s\n" LICENSE README.md tessavo-plan.exe tessavo.exe \
  licenses/cairo.txt licenses/libpng.txt licenses/pixman.txt licenses/zlib.txt | sort) - <<<"$zip_files" ||
  e2e_fail "the zip holds other files than these"
unzip -q "$zip" "tessavo-$version-windows/tessavo.exe" -d "$unpacked"
wrestool -l --type=group_icon "$unpacked/tessavo-$version-windows/tessavo.exe" | grep . >/dev/null ||
  e2e_fail "tessavo.exe has no icon"

dpkg-deb -x "$deb" "$unpacked/root"
desktop-file-validate "$unpacked/root/usr/share/applications/tessavo.desktop" || e2e_fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/root/usr/share/metainfo/org.tessavo.Tessavo.metainfo.xml" ||
  e2e_fail "appstreamcli validate"
# The release named in the AppStream data and the changelog is the one packaged.
grep -q "<release version=\"$version\"" "$unpacked/root/usr/share/metainfo/org.tessavo.Tessavo.metainfo.xml" ||
  e2e_fail "the AppStream data's releases do not name $version"
zcat "$unpacked/root/usr/share/doc/tessavo/changelog.gz" | sed -n 1p | grep "^tessavo ($version) " >/dev/null ||
  e2e_fail "the changelog's latest entry is not $version"
lintian --fail-on error "$deb" 2>/dev/null || e2e_fail "lintian reports errors"

# Checks of other work trees may run at the same time: one installs at a time,
# and a tessavo the machine had before is left alone.
exec 8>/tmp/tessavo-package-check.lock
flock 8
installed=
if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W tessavo >/dev/null 2>&1; then
  installed=yes
  trap 'dpkg --purge tessavo >/dev/null 2>&1 || true; cleanup' EXIT
  dpkg -i "$deb" >/dev/null || e2e_fail "dpkg -i failed"
  echo "installed with dpkg -i"
  bin=/usr/bin
else
  echo "not installing (not root, or a tessavo is installed already): running the unpacked package"
  bin=$unpacked/root/usr/bin
fi

[ "$("$bin/tessavo-plan" --version)" = "tessavo-plan $version" ] || e2e_fail "tessavo-plan --version"
# The installed companion finds its Russian messages where the package put them.
[ -z "$installed" ] || (
  cd "$unpacked" && unset LC_ALL LC_MESSAGES LANGUAGE && export LANG=ru_RU.UTF-8
  # grep reads all it is given: a reader that stops early fails the writer under pipefail.
  "$bin/tessavo-plan" --help | grep 'Команды:' >/dev/null || e2e_fail "tessavo-plan --help is not in Russian"
  "$bin/tessavo-plan" new --room 3250x2780 --plank 194x1215 -o save.txt >/dev/null
  "$bin/tessavo-plan" report save.txt | grep -x 'купить досок: 40' >/dev/null || e2e_fail "tessavo-plan report is not in Russian"
  "$bin/tessavo-plan" sheet save.txt -o plan.pdf && pdftotext -raw plan.pdf - | grep -x 'купить досок: 40' >/dev/null ||
    e2e_fail "tessavo-plan sheet did not write the Russian PDF"
  ! "$bin/tessavo-plan" new --room 3250 --plank 194x1215 -o bad.txt 2>err &&
    grep -qF -- "--room: ожидалось ШИРИНАxВЫСОТА" err || e2e_fail "tessavo-plan's error is not in Russian: $(cat err)"
) || exit 1
e2e_start_display
trap 'e2e_stop; [ -z "$installed" ] || dpkg --purge tessavo >/dev/null 2>&1 || true; cleanup' EXIT
e2e_start_app "$bin/tessavo"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=

if [ -n "$installed" ]; then
  dpkg --purge tessavo >/dev/null || e2e_fail "dpkg --purge failed"
  ! dpkg-query -W tessavo >/dev/null 2>&1 || e2e_fail "dpkg still knows tessavo"
  for file in "${expected[@]}"; do [ ! -e "/$file" ] || e2e_fail "/$file is left after removal"; done
fi
echo "package check passed"
