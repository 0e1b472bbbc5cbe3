# Sourced by the scripts that run Windows programs: a private Wine prefix per
# build tree and Windows version, quiet, and without Mono or Gecko (no network).
# With VESK_WINE_DISPLAY=1 it is the prefix of the display runs, whose Wine
# processes draw on the build tree's own Xvfb server.
# Usage: source wine-env.sh BUILD_DIR [win10|win7]
VESK_WINE_BUILD_DIR="$(cd "$1" && pwd)"
VESK_WINE_VERSION="${2:-${VESK_WINE_VERSION:-win10}}"
VESK_WINE_FLAVOUR="$VESK_WINE_VERSION"
if [ "${VESK_WINE_DISPLAY:-}" = 1 ]; then
  VESK_WINE_FLAVOUR="$VESK_WINE_VERSION-display"
  VESK_XVFB_FILE="$VESK_WINE_BUILD_DIR/.xvfb-display"
  if [ -s "$VESK_XVFB_FILE" ]; then export DISPLAY=":$(cat "$VESK_XVFB_FILE")"; fi
else
  # Headless: Wine's message boxes return at once instead of waiting for a click.
  unset DISPLAY
fi
export WINEPREFIX="$VESK_WINE_BUILD_DIR/wineprefix-$VESK_WINE_FLAVOUR"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64
VESK_WINE64=/usr/lib/wine/wine64
[ -x "$VESK_WINE64" ] || VESK_WINE64="$(command -v wine64 || command -v wine)"
export VESK_WINE64
