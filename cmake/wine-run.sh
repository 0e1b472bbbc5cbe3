#!/usr/bin/env bash
# ctest's emulator for Windows programs: runs one program in the build tree's
# private prefix. VESK_WINE_VERSION=win7 selects the Windows 7 prefix,
# VESK_WINE_DISPLAY=1 the prefix that draws on the build tree's Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build_dir="${VESK_BUILD_DIR:-$(pwd)}"
version="${VESK_WINE_VERSION:-win10}"
"$here/../scripts/wine-prefix.sh" "$build_dir" "$version"
# shellcheck source=../scripts/wine-env.sh
source "$here/../scripts/wine-env.sh" "$build_dir" "$version"
exec "$VESK_WINE64" "$@"
