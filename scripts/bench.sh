#!/usr/bin/env bash
# Builds the bench tree (release) and runs every benchmark; each prints its
# own ratios. With valgrind installed it also compares the instructions of
# opening a package with those of the bare LZMA decode (target: at most 1.10).
# Usage: bench.sh [MB for the callgrind payload, default 2]
# Install speed against NSIS and the bare decode, under Wine: bench-install.sh
# (figures and commands in docs/performance.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"
mb="${1:-2}"

"$root/scripts/build.sh" --bench
for b in "$build"/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done

open_bench="$build/bench/bench/bench_package_open"
if command -v valgrind >/dev/null && [ -x "$open_bench" ]; then
  echo "== callgrind: open package / bare LZMA decode (${mb} MB payload)"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  count() {  # instructions spent in the operation alone, not in making the fixture
    valgrind --tool=callgrind --callgrind-out-file="$tmp/$1.out" --toggle-collect="$2" \
      "$open_bench" --single="$1" "$mb" >/dev/null 2>&1
    callgrind_annotate "$tmp/$1.out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}'
  }
  open_ir="$(count open '*OpenPackage*')"
  bare_ir="$(count bare '*BareDecode*')"
  echo "instructions: open $open_ir, bare $bare_ir"
  python3 -c "print(f'ratio open/bare instructions {${open_ir}/${bare_ir}:.3f} (target <= 1.10)')"
else
  echo "(valgrind not installed: no instruction count)"
fi
