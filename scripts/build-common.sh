# Sourced by the build scripts: where the trees go, ccache, and the optimized
# host ipk that packs every setup's packages.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"
jobs="$(nproc)"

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

host_ipk="$build/tools/tools/ipk/ipk"

# The sanitizer build's ipk is for the tests; the packages are packed by an
# optimized one, many times faster on large products.
build_tools() {
  echo "== build: tools (optimized ipk)"
  configure "$build/tools" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVESK_TESTS=OFF
  cmake --build "$build/tools" -j "$jobs" --target ipk
}

# A Windows tree configured before the optimized ipk existed still names the old one.
use_host_ipk() {  # dir
  if ! grep -q "^VESK_HOST_IPK:.*=$host_ipk\$" "$1/CMakeCache.txt"; then
    cmake "$1" -DVESK_HOST_IPK="$host_ipk" >/dev/null
  fi
}
