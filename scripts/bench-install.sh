#!/usr/bin/env bash
# Install speed side by side, in one run under one running wineserver: a
# silent installation by our setup, the NSIS installer of the same files
# (solid LZMA) and the bare floor (decode the same LZMA stream from memory and
# write the files), alternating, N rounds. Prints the medians, the ratios, the
# start-up time (process start to the end of the installer object's
# construction) against the bare decode, and the peak working sets against
# the payload size.
# Usage: bench-install.sh [N, default 5]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"
rounds="${1:-5}"
win="$build/win64"
bench="$win/bench/win32"

if [ ! -x "$build/host/tools/ipk/ipk" ] || [ ! -f "$win/build.ninja" ]; then
  "$root/scripts/build.sh"
fi
echo "== build: the benchmark setup, its NSIS peer and the helpers"
cmake --build "$win" --target vesk_bench_install -j "$(nproc)"

# A prefix of its own: the runs leave 60 MB installations and uninstall entries.
prefix_dir="$win/bench-wine"
mkdir -p "$prefix_dir"
"$root/scripts/wine-prefix.sh" "$prefix_dir"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh" "$prefix_dir"
trap '"$root/scripts/wine-prefix.sh" "$prefix_dir" win10 --stop' EXIT

winpath() { echo "Z:${1//\//\\}"; }
run=$(winpath "$bench/vesk_bench_run.exe")
ours=$(winpath "$bench/VeskBenchSetup.exe")
nsis=$(winpath "$bench/VeskBenchNsis.exe")
floor=$(winpath "$bench/vesk_bench_floor.exe")
package=$(winpath "$bench/vesk_bench_packages/product.ipk")
drive="$WINEPREFIX/drive_c/bench"
payload_bytes=$(du -sb "$bench/payload/product" | cut -f1)
payload_files=$(find "$bench/payload/product" -type f | wc -l)
# The pauses the product actions prescribe, read from their sources: closing
# running copies waits PauseMs once when none is running, and the shell-cache
# action (run on Windows 10 and later, as the benchmark prefix is) sleeps after
# its notification of changed associations.
close_ms=$(grep -o 'PauseMs = [0-9]*' "$root/installer/product/action_close_applications.h" | grep -o '[0-9]*$')
shell_ms=$(sed -n '/^void ShellNotifyAssociationsChanged/,/^}/p' "$root/uxl/utils/win32/shell.cpp" |
  grep -o 'Sleep([0-9]*)' | grep -o '[0-9]*')

results="$(mktemp)"
trap 'rm -f "$results"; "$root/scripts/wine-prefix.sh" "$prefix_dir" win10 --stop' EXIT

measure() {  # kind, folder name, command...
  local kind="$1" dest="$2"; shift 2
  rm -rf "${drive:?}/$dest"
  local out
  out="$("$VESK_WINE64" "$run" "$@" 2>&1 | tr -d '\r')"
  local files
  files=$(find "$drive/$dest" -type f 2>/dev/null | wc -l)
  echo "$kind $files $out" | tr '\n' ' ' >>"$results"
  echo >>"$results"
  echo "  $kind: $(echo "$out" | tr '\n' ' ') files=$files"
  rm -rf "${drive:?}/$dest"
}

# Windows need a display: the first-window probes run in the display prefix of
# the same folder (its own wineserver, on an Xvfb of its own).
VESK_WINE_DISPLAY=1 "$root/scripts/wine-prefix.sh" "$prefix_dir"
first_window() {  # program
  (
    export VESK_WINE_DISPLAY=1
    # shellcheck source=wine-env.sh
    source "$root/scripts/wine-env.sh" "$prefix_dir"
    "$VESK_WINE64" "$run" /FIRSTWINDOW "$1" 2>&1 | tr -d '\r' | tr '\n' ' '
  )
}

mkdir -p "$drive"
for i in $(seq "$rounds"); do
  echo "== round $i of $rounds"
  measure ours "ours" "$ours" "/AUTO=C:\\bench\\ours" /SILENT
  measure nsis "nsis" "$nsis" /S "/D=C:\\bench\\nsis"
  measure floor "floor" "$floor" "$package" "C:\\bench\\floor"
  # The first window a person sees (ours: the language window; NSIS: its
  # first page), the program ended there before it writes anything.
  echo "window_ours $(first_window "$ours")" >>"$results"
  echo "window_nsis $(first_window "$nsis")" >>"$results"
  # What Wine costs before any window: a program that only shows one.
  echo "window_floor $(first_window "$(winpath "$bench/vesk_bench_window.exe")")" >>"$results"
  # A start-up probe stops after the installer object is made: nothing is written.
  echo "startup $("$VESK_WINE64" "$(winpath "$bench/vesk_bench_startup.exe")" "/AUTO=C:\\bench\\startup" /SILENT 2>&1 | tr -d '\r' | tr '\n' ' ')" >>"$results"
done

python3 - "$results" "$close_ms" "$shell_ms" "$payload_bytes" "$payload_files" <<'PY'
import re, statistics, sys
path, close, shell, payload, files = (sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]),
                                      int(sys.argv[5]))
runs = {}
for line in open(path):
    parts = line.split()
    if not parts:
        continue
    values = dict(re.findall(r"(\w+)=([\d.]+)", line))
    if parts[0] in ("ours", "nsis", "floor"):
        values["installed"] = parts[1]
    runs.setdefault(parts[0], []).append({k: float(v) for k, v in values.items()})

def med(kind, key):
    xs = [r[key] for r in runs.get(kind, []) if key in r]
    return statistics.median(xs) if xs else float("nan")

print(f"== payload: {payload / 1e6:.1f} MB in {files} files; rounds: {len(runs.get('ours', []))}")
for kind in ("ours", "nsis", "floor"):
    bad = [r for r in runs.get(kind, []) if r.get("exit", 0) != 0 or r["installed"] < files]
    if bad:
        print(f"WARNING: {len(bad)} {kind} run(s) failed or installed fewer than {files} files")
ours_raw = med("ours", "wall_ms")
# The pause of closing running copies overlaps the unpacking: only what it
# lasts beyond the decode (the floor's, the same stream) is the user's wait.
pause = shell + max(0.0, close - med("floor", "decode_ms"))
ours = ours_raw - pause
nsis = med("nsis", "wall_ms")
floor_work = med("floor", "decode_ms") + med("floor", "write_ms")
print(f"median wall ms: ours {ours_raw:.0f} raw, {ours:.0f} without the prescribed pauses ({pause:.0f} ms of the user's wait); "
      f"NSIS {nsis:.0f}; floor {med('floor', 'wall_ms'):.0f} process, {floor_work:.0f} decode+write "
      f"(decode {med('floor', 'decode_ms'):.0f}, write {med('floor', 'write_ms'):.0f})")
print(f"ratio ours/NSIS {ours / nsis:.2f} (target <= 0.75); raw, as the user waits {ours_raw / nsis:.2f} "
      f"(target <= 0.85)")
print(f"ratio ours/floor {ours / floor_work:.2f} (target <= 1.30; raw {ours_raw / floor_work:.2f})")
print(f"ratio floor/NSIS {floor_work / nsis:.2f}")
print(f"start-up to the product package unpacked: {med('startup', 'startup_ms'):.0f} ms "
      f"(construction {med('startup', 'construct_ms'):.0f} ms); bare decode {med('floor', 'decode_ms'):.0f} ms; "
      f"ratio {med('startup', 'startup_ms') / med('floor', 'decode_ms'):.2f}")
print(f"first visible window: ours (language window) {med('window_ours', 'window_ms'):.0f} ms, "
      f"NSIS {med('window_nsis', 'window_ms'):.0f} ms, a program that only shows one "
      f"{med('window_floor', 'window_ms'):.0f} ms (target: ours <= 300 ms)")
mb = payload / 1048576
for kind in ("ours", "nsis", "floor"):
    peak = med(kind, "peak_kb") / 1024
    print(f"peak working set {kind}: {peak:.0f} MiB ({peak / mb:.2f}x the payload of {mb:.0f} MiB)")
PY
