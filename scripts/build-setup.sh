#!/usr/bin/env bash
# Builds one setup program and nothing else: the optimized host ipk that packs
# its packages and the Windows program, through ccache, with no sanitizers,
# tests or fuzzers. Without folders it is the sample player's setup; with them,
# a setup of your own product (docs/own-product.md). After a change in the
# folders only the packing and the link run again.
#
#   build-setup.sh                                  the sample: build/setup/app/VeskSetup.exe
#   build-setup.sh --setup DIR --product DIR --definition FILE.cpp [--icon FILE.ico]
#                  [--out FILE.exe] [--tree DIR]
set -euo pipefail
# shellcheck source=build-common.sh
source "$(dirname "$0")/build-common.sh"

usage() { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; }
setup_dir="" product_dir="" definition="" icon="" out="" tree=""
while [ $# -gt 0 ]; do
  case "$1" in
    --setup) setup_dir="$2"; shift 2 ;;
    --product) product_dir="$2"; shift 2 ;;
    --definition) definition="$2"; shift 2 ;;
    --icon) icon="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --tree) tree="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "build-setup.sh: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
full() { [ -z "$1" ] || (cd "$(dirname "$1")" && printf '%s/%s' "$PWD" "$(basename "$1")"); }
setup_dir="$(full "$setup_dir")" product_dir="$(full "$product_dir")"
definition="$(full "$definition")" icon="$(full "$icon")"

"$root/scripts/bootstrap.sh" >/dev/null
build_tools

if [ -z "$tree" ]; then
  if [ -n "$product_dir" ]; then tree="$build/setup-$(basename "$(dirname "$product_dir")")"; else tree="$build/setup"; fi
fi
echo "== build: the setup program in $tree"
# The folders may change from one call to the next; the tree is configured
# again only when they did.
settings=(-DVESK_SETUP_DIR="$setup_dir" -DVESK_PRODUCT_DIR="$product_dir"
          -DVESK_PRODUCT_DEFINITION="$definition" -DVESK_SETUP_ICON="$icon")
if [ ! -f "$tree/build.ninja" ] || [ "$(cat "$tree/.setup-settings" 2>/dev/null)" != "${settings[*]}" ]; then
  cmake -S "$root" -B "$tree" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DVESK_HOST_IPK="$host_ipk" \
    "${settings[@]}" >/dev/null
  printf '%s' "${settings[*]}" >"$tree/.setup-settings"
fi
cmake --build "$tree" -j "$jobs" --target VeskSetup
exe="$tree/app/VeskSetup.exe"
if [ -n "$out" ]; then
  cp "$exe" "$out"
  exe="$out"
fi
echo "built $exe"
