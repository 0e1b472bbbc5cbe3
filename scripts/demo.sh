#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds everything,
# and shows what the setup can do so far under Wine, printing each step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"

"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"

ipk="$build/host/tools/ipk/ipk"
packages="$build/win64/sample/vesk_sample_packages"
setup_exe="$build/win64/app/VeskSetup.exe"

step() { printf '\n== %s\n' "$*"; }

step "The packages VeskSetup.exe carries (ipk list)"
for kind in setup product; do
  echo "-- ${kind}.ipk"
  "$ipk" list "$packages/$kind.ipk"
  "$ipk" verify "$packages/$kind.ipk"
done

step "Round trip: the sample setup folder packed at level 4 and extracted again"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$ipk" pack "$work/sample.ipk" --level 4 "$root/sample/setup"
"$ipk" extract "$work/sample.ipk" -o "$work/out"
diff -r "$root/sample/setup" "$work/out" && echo "extracted files equal the originals"

step "VeskSetup.exe under Wine (private prefix in $build/win64)"
"$root/scripts/wine-prefix.sh" "$build/win64" win10
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh" "$build/win64" win10
set +e
"$VESK_WINE64" "$setup_exe" /AUTO /SILENT
code=$?
set -e
echo "VeskSetup.exe /AUTO /SILENT exited with code $code"
"$root/scripts/wine-prefix.sh" "$build/win64" win10 --stop

cat <<'TEXT'

What this shows today: the packages are built, embedded in VeskSetup.exe and
read back by it. Installing, updating and uninstalling the sample product are
not built yet: VeskSetup.exe only opens and checks its packages.
TEXT
