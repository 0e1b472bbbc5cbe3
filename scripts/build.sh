#!/usr/bin/env bash
# Configures and builds both trees: host first (its ipk packs the sample
# packages for the Windows build), then win64.
# Usage: build.sh [--bench]   (build/host, build/tools, build/win64, build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"
jobs="$(nproc)"
bench=0
for a in "$@"; do
  case "$a" in
    --bench) bench=1 ;;
    *) echo "build.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

# Several build roots of one checkout share compiled objects through ccache;
# paths are hashed relative to the checkout so the roots hit each other's cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() {  # dir, cmake args...
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  fi
}

echo "== build: host (clang, ASan+UBSan, fuzz targets)"
configure "$build/host" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESK_SANITIZE=ON -DVESK_FUZZ=ON
cmake --build "$build/host" -j "$jobs"

# The sanitizer build's ipk is for the tests; the packages are packed by an
# optimized one, many times faster on large products.
echo "== build: tools (optimized ipk)"
configure "$build/tools" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESK_TESTS=OFF
cmake --build "$build/tools" -j "$jobs" --target ipk

echo "== build: win64 (mingw-w64)"
host_ipk="$build/tools/tools/ipk/ipk"
configure "$build/win64" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DVESK_HOST_IPK="$host_ipk"
# A tree configured before the optimized ipk existed still names the old one.
if ! grep -q "^VESK_HOST_IPK:.*=$host_ipk\$" "$build/win64/CMakeCache.txt"; then
  cmake "$build/win64" -DVESK_HOST_IPK="$host_ipk" >/dev/null
fi
cmake --build "$build/win64" -j "$jobs"

if [ "$bench" = 1 ]; then
  echo "== build: bench (release)"
  configure "$build/bench" -DCMAKE_BUILD_TYPE=Release -DVESK_BENCH=ON -DVESK_TESTS=OFF
  cmake --build "$build/bench" -j "$jobs"
fi
