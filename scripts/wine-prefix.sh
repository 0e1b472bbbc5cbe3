#!/usr/bin/env bash
# Creates the build tree's Wine prefix once (Windows 10 unless told win7) and
# keeps a persistent wineserver for the run: every later Wine start is cheap.
# With VESK_WINE_DISPLAY=1 the display prefix, and the Xvfb server it draws on.
# Usage: wine-prefix.sh BUILD_DIR [win10|win7] [--stop]
#        --stop ends the servers of both prefixes of that version and the Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${3:-}" = "--stop" ]; then
  for display in 0 1; do
    (
      export VESK_WINE_DISPLAY=$display
      # shellcheck source=wine-env.sh
      source "$here/wine-env.sh" "$1" "${2:-win10}"
      [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    )
  done
  pidfile="$1/.xvfb-pid"
  if [ -s "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null || true; rm -f "$pidfile" "$1/.xvfb-display"; fi
  exit 0
fi
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "$1" "${2:-win10}"
mkdir -p "$VESK_WINE_BUILD_DIR"
# Parallel test programs may arrive here together: one creates, the others wait.
# Wine's own processes must not inherit the lock's descriptor (9>&-).
(
  flock 9
  if [ "${VESK_WINE_DISPLAY:-}" = 1 ]; then
    pidfile="$VESK_WINE_BUILD_DIR/.xvfb-pid"
    if [ ! -s "$pidfile" ] || ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then
      rm -f "$VESK_XVFB_FILE"
      Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp 8>"$VESK_XVFB_FILE" 9>&- </dev/null >/dev/null 2>&1 &
      echo $! >"$pidfile"
      for _ in $(seq 100); do [ -s "$VESK_XVFB_FILE" ] && break; sleep 0.1; done
      # A server left from an earlier display belongs to a dead display.
      wineserver -k 2>/dev/null 9>&- || true
    fi
    export DISPLAY=":$(cat "$VESK_XVFB_FILE")"
  fi
  if [ ! -f "$WINEPREFIX/.vesk-ready" ]; then
    echo "wine: creating prefix $WINEPREFIX ($VESK_WINE_VERSION)" >&2
    rm -rf "$WINEPREFIX"
    "$VESK_WINE64" wineboot -i >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    "$VESK_WINE64" winecfg -v "$VESK_WINE_VERSION" >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$WINEPREFIX/.vesk-ready"
  fi
  # The Windows UI fonts, mapped once per prefix (also in prefixes made before the mapping).
  if [ ! -f "$WINEPREFIX/.vesk-fonts" ]; then
    "$VESK_WINE64" regedit /S "Z:$(echo "$here/wine-fonts.reg" | tr / '\\')" >/dev/null 2>&1 9>&- </dev/null
    touch "$WINEPREFIX/.vesk-fonts"
  fi
  # Wine links the user's Desktop, Documents, ... to $HOME: tests that make
  # shortcuts or look at the desktop must stay inside the prefix.
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
  done
  # A persistent server: starts once, ends with wineserver -k at the end of the run.
  wineserver -p >/dev/null 2>&1 9>&- </dev/null || true
  # Start the prefix's services (winedevice, explorer) now, detached from any
  # caller's output: started by a test program they would inherit ctest's pipe
  # and keep it open after the test ends.
  "$VESK_WINE64" cmd /c exit >/dev/null 2>&1 9>&- </dev/null || true
) 9>"$VESK_WINE_BUILD_DIR/.wineprefix-$VESK_WINE_FLAVOUR.lock"
