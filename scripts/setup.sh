#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessavo needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-image-formats-plugins libqt6svg6 libxcb1-dev
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libcairo2-dev poppler-utils
  librsvg2-bin python3
  xvfb xdotool openbox imagemagick x11-utils
  valgrind strace
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev curl make wine wine64
  librsvg2-bin icoutils help2man dpkg-dev
  desktop-file-utils appstream lintian unzip
  gettext locales python3
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The companion's Russian messages are checked in this locale.
if ! locale -a 2>/dev/null | grep -ix 'ru_RU.utf8' >/dev/null; then
  "${sudo_cmd[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
