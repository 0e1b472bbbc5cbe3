#!/usr/bin/env bash
# ipk on a large product against the bare LZMA SDK on the same bytes: pack,
# list, verify and extract of a generated payload (200 MB by default) beside
# the bare encode and decode of its files joined into one buffer. Both come
# from one optimized build tree (build/bench-ipk, clang, Release). Prints wall
# and processor times, peak memory and ratios; asserts nothing. Not part of
# the tests. On a busy machine the wall times move with the load from one
# command to the next; the processor times much less.
# Usage: bench-ipk.sh [MB, default 200] [LEVEL, default 5] [ROUNDS, default 3]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}/bench-ipk"
mb="${1:-200}"
level="${2:-5}"
rounds="${3:-3}"

"$root/scripts/bootstrap.sh" >/dev/null
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVESK_BENCH=ON -DVESK_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target ipk bench_lzma_files >/dev/null
ipk="$build/tools/ipk/ipk"
bare="$build/bench/bench_lzma_files"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/make_payload.py" "$work" --mb "$mb" >/dev/null

# Appends "SECONDS CPU_SECONDS PEAK_MIB" of one command to the file NAME.
measure() {
  local name="$1"; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null
  awk '{ printf "%.2f %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$work/time" >>"$work/$name"
}
# Side by side in each round, so that a busy machine slows both alike.
for _ in $(seq 1 "$rounds"); do
  "$bare" "$work/product" "$level" >"$work/bare"
  awk '/^encode/ { printf "%.2f %.2f 0\n", $2 / 1000, $3 / 1000 }' "$work/bare" >>"$work/encode"
  awk '/^decode/ { printf "%.2f %.2f 0\n", $2 / 1000, $3 / 1000 }' "$work/bare" >>"$work/decode"
  rm -f "$work/p.ipk"; rm -rf "$work/out"
  measure pack "$ipk" pack "$work/p.ipk" --quiet --level "$level" "$work/product"
  measure list "$ipk" list --quiet "$work/p.ipk"
  measure verify "$ipk" verify --quiet "$work/p.ipk"
  measure extract "$ipk" extract "$work/p.ipk" --quiet -o "$work/out"
  diff -r "$work/product" "$work/out" >/dev/null
done
median() { sort -n -k"$2" "$work/$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

payload="$(awk '/^payload/ { print $2 }' "$work/bare")"
echo "payload: $((payload / 1000000)) MB in $(find "$work/product" -type f | wc -l) files," \
  "package $(($(stat -c %s "$work/p.ipk") / 1000000)) MB, level $level, median of $rounds rounds"
printf '%-8s %8s %8s %9s %16s %12s\n' command seconds "cpu s" "peak MiB" "/ bare LZMA" "cpu / bare"
for c in pack list verify extract; do
  floor=decode
  [ "$c" = pack ] && floor=encode
  printf '%-8s %8s %8s %9s %16s %12s\n' "$c" "$(median "$c" 1)" "$(median "$c" 2)" "$(median "$c" 3)" \
    "$(ratio "$(median "$c" 1)" "$(median "$floor" 1)") ($floor)" \
    "$(ratio "$(median "$c" 2)" "$(median "$floor" 2)")"
done
echo "bare LZMA SDK: encode $(median encode 1) s (cpu $(median encode 2) s)," \
  "decode $(median decode 1) s (cpu $(median decode 2) s)"
