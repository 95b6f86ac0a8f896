#!/usr/bin/env bash
# Builds tessavo.exe and tessavo-plan.exe for 64-bit Windows into
# build-windows/ (or the folder given as $1) with mingw-w64, installing the
# cross compiler first if needed; the companion's cairo is built from Debian's
# sources into the folder's windows-cairo/ the first time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 librsvg2-bin icoutils
  libz-mingw-w64-dev curl dpkg-dev make pkg-config xz-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Test runs in other build folders may build the same folder at the same time.
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
bash "$root/scripts/windows_cairo.sh" "$build/windows-cairo"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DTESSAVO_WINDOWS_CAIRO="$build/windows-cairo" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "built $build/tessavo.exe"
