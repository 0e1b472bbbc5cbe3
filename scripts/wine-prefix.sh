#!/usr/bin/env bash
# Creates the build tree's Wine prefix once (Windows 10 unless told win7) and
# keeps a persistent wineserver for the run: every later Wine start is cheap.
# Usage: wine-prefix.sh BUILD_DIR [win10|win7] [--stop]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "$1" "${2:-win10}"
if [ "${3:-}" = "--stop" ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi
mkdir -p "$VESK_WINE_BUILD_DIR"
# Parallel test programs may arrive here together: one creates, the others wait.
# Wine's own processes must not inherit the lock's descriptor (9>&-).
(
  flock 9
  if [ ! -f "$WINEPREFIX/.vesk-ready" ]; then
    echo "wine: creating prefix $WINEPREFIX ($VESK_WINE_VERSION)" >&2
    rm -rf "$WINEPREFIX"
    "$VESK_WINE64" wineboot -i >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    "$VESK_WINE64" winecfg -v "$VESK_WINE_VERSION" >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$WINEPREFIX/.vesk-ready"
  fi
  # A persistent server: starts once, ends with wineserver -k at the end of the run.
  wineserver -p >/dev/null 2>&1 9>&- </dev/null || true
  # Start the prefix's services (winedevice, explorer) now, detached from any
  # caller's output: started by a test program they would inherit ctest's pipe
  # and keep it open after the test ends.
  "$VESK_WINE64" cmd /c exit >/dev/null 2>&1 9>&- </dev/null || true
) 9>"$VESK_WINE_BUILD_DIR/.wineprefix-$VESK_WINE_VERSION.lock"
