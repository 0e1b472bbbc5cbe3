#!/bin/sh
# A setup built from a maker's folders is refused while it is configured when
# it would install as the player: no product definition, or one that does not
# define the hook that keeps the player's out of the link. The maker's own
# definition and icon configure.
# Usage: maker_build_test.sh SOURCE_DIR
set -u
src="$1"
tiny="$src/tests/data/minimal-product"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# configure NAME EXPECT(ok|fail) PATTERN cmake-args...
configure() {
  name="$1" expect="$2" pattern="$3"; shift 3
  if cmake -S "$src" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF \
       -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-mingw64.cmake" -DVESK_HOST_IPK=/bin/true \
       -DVESK_SETUP_DIR="$tiny/setup" -DVESK_PRODUCT_DIR="$tiny/product" "$@" >"$work/$name.log" 2>&1; then
    got=ok
  else
    got=fail
  fi
  if [ "$got" != "$expect" ] || ! grep -q -- "$pattern" "$work/$name.log"; then
    echo "FAILED: $name: configure $got (expected $expect, output matching '$pattern'):"
    cat "$work/$name.log"
    failed=1
  else
    echo "ok: $name"
  fi
}

printf 'namespace installer {\nvoid LinkProductModuleLater();\n}\n' >"$work/no_hook.cpp"
configure no-definition fail "needs your product definition"
configure definition-without-hook fail "no_hook.cpp: error: the product definition does not" \
  -DVESK_PRODUCT_DEFINITION="$work/no_hook.cpp"
configure missing-icon fail "nothing.ico: error: no such icon file" \
  -DVESK_PRODUCT_DEFINITION="$tiny/definition/tiny_product.cpp" -DVESK_SETUP_ICON="$work/nothing.ico"
configure own-definition ok "Generating done" -DVESK_PRODUCT_DEFINITION="$tiny/definition/tiny_product.cpp"
exit $failed
