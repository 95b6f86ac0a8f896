#!/usr/bin/env bash
# Builds the packages a user installs into build-package/:
# tessavo_<version>_amd64.deb, from a build with Debian's hardening flags, and
# tessavo-<version>-windows.zip, from the mingw build in build-windows/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-package
bash "$root/scripts/setup.sh"

# Debian's build flags, all hardening included, as a Debian package is built with.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# Built for /usr, where the package puts it: the companion finds its messages
# in the locale folder of the prefix it was built for.
bash "$root/scripts/build.sh" "$out/linux" -DCMAKE_INSTALL_PREFIX=/usr -DTESSAVO_TESTS=OFF -DTESSAVO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
(cd "$out/linux" && cpack -B "$out" >/dev/null)

bash "$root/scripts/windows.sh" >/dev/null
(cd "$root/build-windows" && cpack -B "$out" >/dev/null)

rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb "$out"/*.zip
