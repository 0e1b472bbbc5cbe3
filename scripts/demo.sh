#!/usr/bin/env bash
# The main job on a fresh machine: installs what is needed, builds the sample
# setup (only what it shows: no tests, no sanitizers), and shows what the setup
# does under Wine, printing each step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VESK_BUILD_ROOT:-$root/build}"

"$root/scripts/bootstrap.sh"
"$root/scripts/build-setup.sh"

ipk="$build/tools/tools/ipk/ipk"
tree="$build/setup"
packages="$tree/sample/vesk_sample_packages"
setup_exe="$tree/app/VeskSetup.exe"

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

step "Silent installation of the sample product under Wine (private prefix in $tree)"
"$root/scripts/wine-prefix.sh" "$tree" win10
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh" "$tree" win10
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

step "Update: the same folder as version 5.01 would have left it, then the setup again"
# The installation above is turned into an older one: its configuration says
# 5.01, the user has a playlist in the profile, and the player left a cache
# that is not worth backing up.
appdata="$drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Vesk"
mkdir -p "$appdata"
printf '[System]\r\nUserMode=1\r\nDefaultLang=English.lng\r\nVersion=5010\r\n' >"$dest/Vesk.ini"
printf 'C:\\Music\\song.mp3\r\n' >"$appdata/My Favourites.m3u"
printf 'cache' >"$appdata/AlbumArt.cache"
echo "C:\\VeskDemo\\Vesk.ini says Version=5010; profile $(echo "$appdata" | sed "s|$drive_c|C:|"): $(ls "$appdata" | tr '\n' ' ')"
echo 'VeskSetup.exe /AUTO="C:\VeskDemo" /SILENT'
set +e
"$VESK_WINE64" "$setup_exe" '/AUTO=C:\VeskDemo' /SILENT
code=$?
set -e
echo "exit code $code (0 is success)"
echo "-- the backup archive (unzip -l), made before anything was deleted:"
for zip in "$dest"/\!Backup/*.zip; do
  [ -f "$zip" ] || { echo "(no backup archive)"; continue; }
  echo "$(basename "$zip")"
  unzip -l "$zip" 2>/dev/null | sed -n '4,$p' | sed 's/^/   /'
done
echo "-- the profile after the update: $(ls "$appdata" | tr '\n' ' ') (kept as it was; the cache was left out of the archive)"
grep -a -o 'Version=[0-9]*' <(iconv -f UTF-16 -t UTF-8 "$dest/Vesk.ini" 2>/dev/null || cat "$dest/Vesk.ini") \
  | sed 's/^/-- Vesk.ini now says /'

step "Uninstall: C:\VeskDemo\Uninstall.exe /AUTO /SILENT"
# Uninstall.exe starts a copy of itself from the temporary folder and returns
# at once; the copy removes the product. Wait for it to finish.
set +e
"$VESK_WINE64" "$dest/Uninstall.exe" /AUTO /SILENT
code=$?
set -e
echo "exit code $code (the uninstaller restarted itself from the temporary folder)"
for _ in $(seq 120); do
  if ! "$VESK_WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vesk' >/dev/null 2>&1 \
     && [ ! -f "$dest/Vesk.exe" ]; then break; fi
  sleep 0.5
done
echo "-- what is left of C:\VeskDemo (an automatic run also removes the backups; user data stays):"
find "$dest" -printf '   %p\n' 2>/dev/null | sed "s|$drive_c|C:|" | sort || echo "   (nothing)"
echo "-- the profile: $(ls "$appdata" 2>/dev/null | tr '\n' ' ')"
"$VESK_WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vesk' >/dev/null 2>&1 \
  && echo "-- the uninstall entry is still there" || echo "-- the uninstall entry is gone"
"$root/scripts/wine-prefix.sh" "$tree" win10 --stop

cat <<TEXT

What this showed: VeskSetup.exe carries its packages, chooses the language
family from the user's interface language (English here; a Russian locale,
LANG=ru_RU.UTF-8, installs the Russian read-me) and installs the sample product
silently: it closes running copies of the player, writes the files above,
"Uninstall.exe" with its record "Uninstall.dat", the uninstall entry and the
configuration "Vesk.ini", registers the shell integration through the
product's "Elevator.exe" and creates the shortcuts. Over an older version it
first saves the installation and the users' profiles into a ZIP archive in
"!Backup\", migrates the profiles and deletes the old files it can prove are
the product's (nothing of the user's). "Uninstall.exe" restarts itself from
the temporary folder and removes the product again.
Look at the prefix yourself:
  WINEPREFIX=$WINEPREFIX $VESK_WINE64 regedit
The same setup without /SILENT is a wizard: the language window, then the
pages from Welcome to Finished (./scripts/wizard-screenshots.sh renders them
into docs/images/; the wizard's tests walk it with the keyboard).
TEXT
