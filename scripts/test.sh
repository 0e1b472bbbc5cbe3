#!/usr/bin/env bash
# Sets everything up and runs every test: host unit tests (under ASan/UBSan),
# Windows tests under Wine, short fuzz runs. Ends with one summary line.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"

"$root/scripts/bootstrap.sh" || exit 1
"$root/scripts/build.sh" || { echo "0 passed, 1 failed"; exit 1; }

rm -rf "$build"/{host,win64}/test-results/*.xml "$build/host/fuzz-results" \
  "$build/host/Testing/Temporary/LastTestsFailed.log" "$build/win64/Testing/Temporary/LastTestsFailed.log"
status=0

echo "== tests: host"
(cd "$build/host" && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== tests: win64 under Wine"
"$root/scripts/wine-prefix.sh" "$build/win64" win10
# A drive with no room for the product (64 KiB), mapped as S: in both
# prefixes, for the refusal of such a destination; only where this run may
# mount one (as root), else those cases are skipped.
small="$build/win64/small-drive"
small_links=()
if [ "$(id -u)" = 0 ] && mkdir -p "$small" &&
   { mountpoint -q "$small" || mount -t tmpfs -o size=64k vesk-small "$small" 2>/dev/null; }; then
  VESK_WINE_DISPLAY=1 "$root/scripts/wine-prefix.sh" "$build/win64" win10
  for prefix in "$build/win64/wineprefix-win10" "$build/win64/wineprefix-win10-display"; do
    ln -sfn "$small" "$prefix/dosdevices/s:" && small_links+=("$prefix/dosdevices/s:")
  done
  export VESK_SMALL_DRIVE=S:
fi
(cd "$build/win64" && VESK_BUILD_DIR="$build/win64" ctest --output-on-failure -j "$(nproc)") || status=1
for version in win10 win7; do "$root/scripts/wine-prefix.sh" "$build/win64" "$version" --stop; done
rm -f "${small_links[@]}"
if mountpoint -q "$small" 2>/dev/null; then umount "$small" 2>/dev/null || true; fi

echo "== fuzz: short runs"
"$root/scripts/fuzz.sh" "$build/host" || status=1

python3 "$root/scripts/summarize.py" "$build/host" "$build/win64" || status=1
exit $status
