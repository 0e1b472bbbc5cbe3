#!/usr/bin/env bash
# Where a silent installation of the benchmark setup spends its time: runs
# vesk_bench_phases.exe (the shipped engine and product module with a
# timeline listener) N times in the benchmark's Wine prefix and prints each
# timeline, the time of every step since the process was created, and the
# launcher's wall time (which adds the end of the process).
# Usage: bench-phases.sh [N, default 1]  (after scripts/bench-install.sh has built the tree)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"
rounds="${1:-1}"
win="$build/win64"
bench="$win/bench/win32"
cmake --build "$win" --target vesk_bench_phases vesk_bench_run -j "$(nproc)"
prefix_dir="$win/bench-wine"
mkdir -p "$prefix_dir"
"$root/scripts/wine-prefix.sh" "$prefix_dir"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh" "$prefix_dir"
trap '"$root/scripts/wine-prefix.sh" "$prefix_dir" win10 --stop' EXIT
winpath() { echo "Z:${1//\//\\}"; }
drive="$WINEPREFIX/drive_c/bench"
mkdir -p "$drive"
for i in $(seq "$rounds"); do
  rm -rf "${drive:?}/phases"
  echo "== run $i of $rounds"
  "$VESK_WINE64" "$(winpath "$bench/vesk_bench_run.exe")" "$(winpath "$bench/vesk_bench_phases.exe")" \
    "/AUTO=C:\\bench\\phases" /SILENT 2>&1 | tr -d '\r'
  rm -rf "${drive:?}/phases"
done
echo "== the parts of the start-up, alone"
"$VESK_WINE64" "$(winpath "$bench/vesk_bench_phases.exe")" /PARTS 2>&1 | tr -d '\r'
