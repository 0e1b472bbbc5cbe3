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

step "Silent installation of the sample product under Wine (private prefix in $build/win64)"
"$root/scripts/wine-prefix.sh" "$build/win64" win10
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh" "$build/win64" win10
drive_c="$WINEPREFIX/drive_c"
dest="$drive_c/VeskDemo"
common="$drive_c/Program Files/Common Files/Vesk"
# A fresh folder each time, so that the listing shows this run's files only.
rm -rf "$dest"
echo 'VeskSetup.exe /AUTO="C:\VeskDemo" /SILENT'
set +e
"$VESK_WINE64" "$setup_exe" '/AUTO=C:\VeskDemo' /SILENT
code=$?
set -e
echo "exit code $code (0 is success)"

step "The installed files"
find "$dest" "$common" -type f -printf '%10s  %p\n' 2>/dev/null | sed "s|$drive_c|C:|" | sort -k2 || true

step "The uninstall entry in the registry"
"$VESK_WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vesk' 2>/dev/null | tr -d '\r' \
  || echo "(no entry)"

step "Uninstall.ini inside C:\VeskDemo\Uninstall.dat (ipk extract, UTF-16LE shown as UTF-8)"
if [ -f "$dest/Uninstall.dat" ]; then
  "$ipk" extract "$dest/Uninstall.dat" -o "$work/record" >/dev/null
  iconv -f UTF-16 -t UTF-8 "$work/record/Uninstall.ini" | tr -d '\r'
else
  echo "(no Uninstall.dat)"
fi
"$root/scripts/wine-prefix.sh" "$build/win64" win10 --stop

cat <<TEXT

What this shows today: VeskSetup.exe carries its packages, chooses the language
family from the user's interface language (English here; a Russian locale,
LANG=ru_RU.UTF-8, installs the Russian read-me), and installs the sample product
silently: the files above, "Uninstall.exe" with its record "Uninstall.dat", and
the uninstall entry. Look at them yourself in
  $dest
  $common
  WINEPREFIX=$WINEPREFIX $VESK_WINE64 regedit
The run also closes running copies of the player first, writes its
configuration "Vesk.ini", registers the file associations and context menu
through Elevator.exe, and creates the desktop and start-menu shortcuts.
Not built yet: the wizard window (a run without /SILENT ends with a "Setup" box),
backup, add-ons, updates, and the uninstaller: "Uninstall.exe" is written but
cannot remove the product yet.
TEXT
