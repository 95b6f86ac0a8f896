#!/usr/bin/env bash
# Builds cairo for 64-bit Windows into the folder $1, from Debian bookworm's
# own source packages: cairo with Debian's patches, and the pixman and libpng
# it draws and writes SVG images with. Static libraries with the image, PDF
# and SVG surfaces and Windows' own fonts; no X, GL, FreeType or fontconfig.
# Their licences and zlib's (Debian's libz-mingw-w64-dev) go to licenses/.
# Every downloaded file is checked against the SHA-256 below. The folder is
# built once: it is kept while this script stays the same.
set -euo pipefail
prefix=$(realpath -m "$1")
stamp=$prefix/.built-by
script=$(realpath "$0")
if [ -f "$stamp" ] && cmp -s "$stamp" "$script"; then exit 0; fi

# Debian's archive and its security archive, from this machine's apt sources.
archive() {
  local uri
  uri=$(apt-get indextargets --format '$(REPO_URI)' "Created-By: Packages" "Codename: $1" | head -n 1)
  [ -n "$uri" ] || { echo "cairo for Windows: apt has no source for Debian $1" >&2; exit 1; }
  echo "$uri"
}
main=$(archive bookworm)pool/main
security=$(archive bookworm-security)pool/updates/main
# Address and SHA-256 of each file, the checksums as each package's .dsc gives them.
files=(
  "$main/p/pixman/pixman_0.42.2.orig.tar.gz ea1480efada2fd948bc75366f7c349e1c96d3297d09a3fe62626e38e234a625e"
  "$security/libp/libpng1.6/libpng1.6_1.6.39-2+deb12u6.dsc efd9099f7f74c7bcd4f1540a97be3ce1cb9bc4ff97dfc2062ea66117b17ce686"
  "$security/libp/libpng1.6/libpng1.6_1.6.39.orig.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
  "$security/libp/libpng1.6/libpng1.6_1.6.39-2+deb12u6.debian.tar.xz bfb66eb5c000c6ce8dc4d6a146c2a81627143b8869f1e9ac9c1e5a286af3dc36"
  "$main/c/cairo/cairo_1.16.0-7.dsc 96b21b7b9c9ab4ae689b1191830b53d0b3c38e5664105c36a3c39dee6bcf29a4"
  "$main/c/cairo/cairo_1.16.0.orig.tar.xz 5e7b29b3f113ef870d1e3ecf8adf21f923396401604bda16d44be45e66052331"
  "$main/c/cairo/cairo_1.16.0-7.debian.tar.xz af666a040fd54df96885907d0e9a74883396218a620ae03d173f1a3fee4980ea"
)

work=$prefix.work
log=$work/build.log
step=
fail() {
  echo "cairo for Windows: $step failed" >&2
  [ ! -f "$log" ] || tail -n 40 "$log" >&2
  exit 1
}
trap fail ERR
rm -rf "$prefix" "$work"
mkdir -p "$work/downloads"
: >"$log"

for entry in "${files[@]}"; do
  read -r url sum <<<"$entry"
  file=$work/downloads/${url##*/}
  step="downloading $url"
  curl -fsSL --retry 3 -o "$file" "$url" 2>>"$log"
  step="checking $url"
  echo "$sum  $file" | sha256sum --check --quiet >>"$log" 2>&1
done

host=x86_64-w64-mingw32
export CC=$host-gcc-posix CFLAGS="-O2" PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig
configure=(--host="$host" --prefix="$prefix" --disable-shared --enable-static --disable-dependency-tracking)

# pixman's Debian revision (0.42.2-1) carries no patch: its changelog drops
# the last one as fixed upstream. Its tarball is the one Debian's .dsc names;
# the library, its header and its pkg-config file alone.
step="building pixman"
tar -xzf "$work/downloads/pixman_0.42.2.orig.tar.gz" -C "$work"
(cd "$work/pixman-0.42.2" &&
  ./configure "${configure[@]}" --disable-gtk --disable-libpng --disable-openmp &&
  make -j"$(nproc)" -C pixman install && make install-pkgconfigDATA) >>"$log" 2>&1

step="building libpng"
dpkg-source -x "$work/downloads/libpng1.6_1.6.39-2+deb12u6.dsc" "$work/libpng" >>"$log" 2>&1
(cd "$work/libpng" &&
  ./configure "${configure[@]}" --disable-tests --disable-tools &&
  make -j"$(nproc)" install-libLTLIBRARIES install-pkgincludeHEADERS \
    install-nodist_pkgincludeHEADERS install-pkgconfigDATA install-header-links) >>"$log" 2>&1

# Debian's patches to cairo's build files concern its perf tools and shared
# library: the configure script and makefiles are kept as shipped, dated after
# the patched sources, so that make does not try to regenerate them.
step="building cairo"
dpkg-source -x "$work/downloads/cairo_1.16.0-7.dsc" "$work/cairo" >>"$log" 2>&1
touch "$work/patched"
(cd "$work/cairo" &&
  find . \( -name Makefile.in -o -name configure -o -name aclocal.m4 -o -name config.h.in \) \
    -exec touch -r "$work/patched" {} + &&
  ./configure "${configure[@]}" png_REQUIRES=libpng16 \
    --enable-win32 --enable-win32-font --enable-png --enable-pdf --enable-svg \
    --disable-ps --disable-script --disable-xlib --disable-xcb --disable-ft --disable-fc \
    --disable-gl --disable-glesv2 --disable-glesv3 --disable-egl --disable-wgl --disable-glx \
    --disable-gobject --disable-trace --disable-interpreter --disable-symbol-lookup \
    --disable-tee --disable-xml --disable-valgrind --disable-pthread &&
  make -j"$(nproc)" -C src install) >>"$log" 2>&1

# Their licences, for the zip that ships them inside tessavo-plan.exe.
step="copying the licences"
mkdir -p "$prefix/licenses"
cp "$work/pixman-0.42.2/COPYING" "$prefix/licenses/pixman.txt"
cp "$work/libpng/LICENSE" "$prefix/licenses/libpng.txt"
cat "$work/cairo/COPYING" "$work/cairo/COPYING-LGPL-2.1" "$work/cairo/COPYING-MPL-1.1" \
  >"$prefix/licenses/cairo.txt"
cp "/usr/share/doc/libz-mingw-w64-dev/copyright" "$prefix/licenses/zlib.txt"

step="checking the result"
for module in cairo cairo-pdf cairo-svg cairo-win32-font; do
  pkg-config --exists "$module" >>"$log" 2>&1
done
trap - ERR
rm -rf "$work"
cp "$script" "$stamp"
