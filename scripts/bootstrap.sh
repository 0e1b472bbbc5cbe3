#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian's packages.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

# fonts-noto-core: the face the Wine prefixes draw "Segoe UI" and "Tahoma" with.
PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xdotool x11-apps imagemagick fonts-noto-core
  lzma-dev zlib1g-dev libz-mingw-w64-dev
  googletest libbenchmark-dev
  nsis unzip python3 valgrind ccache osslsigncode openssl time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "bootstrap: all dependencies present"
