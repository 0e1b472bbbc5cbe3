#!/usr/bin/env bash
# Configures and builds both trees: host first (its ipk packs the sample
# packages for the Windows build), then win64.
# Usage: build.sh [--bench]   (build/host, build/tools, build/win64, build/bench)
set -euo pipefail
# shellcheck source=build-common.sh
source "$(dirname "$0")/build-common.sh"
bench=0
for a in "$@"; do
  case "$a" in
    --bench) bench=1 ;;
    *) echo "build.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

echo "== build: host (clang, ASan+UBSan, fuzz targets)"
configure "$build/host" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESK_SANITIZE=ON -DVESK_FUZZ=ON
cmake --build "$build/host" -j "$jobs"

build_tools

echo "== build: win64 (mingw-w64)"
configure "$build/win64" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DVESK_HOST_IPK="$host_ipk"
use_host_ipk "$build/win64"
cmake --build "$build/win64" -j "$jobs"

if [ "$bench" = 1 ]; then
  echo "== build: bench (release)"
  configure "$build/bench" -DCMAKE_BUILD_TYPE=Release -DVESK_BENCH=ON -DVESK_TESTS=OFF
  cmake --build "$build/bench" -j "$jobs"
fi
