#!/usr/bin/env bash
# ipk on a large product against the bare LZMA SDK on the same bytes: pack,
# list, verify and extract of a generated payload (200 MB by default) beside
# the bare encode and decode of its files joined into one buffer. Both come
# from one optimized build tree (build/bench-ipk, clang, Release). Prints wall
# times, peak memory and ratios; asserts nothing. Not part of the tests.
# Usage: bench-ipk.sh [MB, default 200] [LEVEL, default 5]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}/bench-ipk"
mb="${1:-200}"
level="${2:-5}"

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

# "SECONDS PEAK_MIB" of one command.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  awk '{ printf "%.1f %.0f\n", $1, $2 / 1024 }' "$work/time"
}
read -r pack_s pack_mib < <(measure "$ipk" pack "$work/p.ipk" --quiet --level "$level" "$work/product")
read -r list_s list_mib < <(measure "$ipk" list "$work/p.ipk")
read -r verify_s verify_mib < <(measure "$ipk" verify "$work/p.ipk")
read -r extract_s extract_mib < <(measure "$ipk" extract "$work/p.ipk" --quiet -o "$work/out")
diff -r "$work/product" "$work/out" >/dev/null
"$bare" "$work/product" "$level" >"$work/bare"
payload="$(awk '/^payload/ { print $2 }' "$work/bare")"
encode_s="$(awk '/^encode/ { printf "%.1f", $2 / 1000 }' "$work/bare")"
decode_s="$(awk '/^decode/ { printf "%.1f", $2 / 1000 }' "$work/bare")"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "payload: $((payload / 1000000)) MB in $(find "$work/product" -type f | wc -l) files," \
  "package $(($(stat -c %s "$work/p.ipk") / 1000000)) MB, level $level"
printf '%-8s %8s %9s %12s\n' command seconds "peak MiB" "/ bare LZMA"
printf '%-8s %8s %9s %12s\n' pack "$pack_s" "$pack_mib" "$(ratio "$pack_s" "$encode_s") (encode)"
for c in list verify extract; do
  s="${c}_s"; m="${c}_mib"
  printf '%-8s %8s %9s %12s\n' "$c" "${!s}" "${!m}" "$(ratio "${!s}" "$decode_s") (decode)"
done
echo "bare LZMA SDK: encode ${encode_s} s, decode ${decode_s} s"
