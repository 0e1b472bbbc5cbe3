# Sourced by the scripts that run Windows programs: a private Wine prefix per
# build tree and Windows version, quiet, and without Mono or Gecko (no network).
# Usage: source wine-env.sh BUILD_DIR [win10|win7]
VESK_WINE_BUILD_DIR="$(cd "$1" && pwd)"
VESK_WINE_VERSION="${2:-${VESK_WINE_VERSION:-win10}}"
export WINEPREFIX="$VESK_WINE_BUILD_DIR/wineprefix-$VESK_WINE_VERSION"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64
VESK_WINE64=/usr/lib/wine/wine64
[ -x "$VESK_WINE64" ] || VESK_WINE64="$(command -v wine64 || command -v wine)"
export VESK_WINE64
