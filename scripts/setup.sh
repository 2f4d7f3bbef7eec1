#!/usr/bin/env bash
# Installs what building and testing Vesk on Debian needs: the i686 mingw-w64
# cross compiler, 32-bit Wine, Xvfb, CMake, Ninja and the GoogleTest sources.
# Idempotent: does nothing when everything is present.
#
#   scripts/setup.sh        what build, test, demo, bench and package need
#   scripts/setup.sh docs   that and Doxygen, for the reference (./build.sh docs)
set -euo pipefail

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          mingw-w64-i686-dev wine wine32:i386 xvfb xauth cmake ninja-build googletest
          python3)
if [ "${1:-}" = "docs" ]; then packages+=(doxygen); fi

need_arch=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then need_arch=1; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "$need_arch" = 0 ] && [ "${#missing[@]}" = 0 ]; then
  exit 0
fi

if [ "$need_arch" = 1 ]; then
  echo "setup: adding the i386 architecture"
  $SUDO dpkg --add-architecture i386
fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
