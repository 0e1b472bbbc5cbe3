#!/usr/bin/env bash
# Renders the setup's windows into docs/images/ (PNG), in the light and the
# dark scheme at 100 % and 150 %, from the built VeskSetup.exe under the build
# tree's Xvfb: the language window, Welcome, License, Setup, Integration and
# Ready to Install for each; Addons (a Russian run) at 100 %; one install
# (Installing, Finished) and its uninstall through the wizard (the removal
# choices, the end) in the light scheme at 100 %; the Setup page also with a
# folder it refuses.
# Run ./scripts/build.sh first. Usage: wizard-screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/win64}" && pwd)"
out="$root/docs/images"
mkdir -p "$out"
export VESK_WINE_DISPLAY=1
"$root/scripts/wine-prefix.sh" "$build" win10
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh" "$build" win10
setup="$build/app/VeskSetup.exe"
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
desktop='HKCU\Control Panel\Desktop'

reg() { "$VESK_WINE64" reg "$@" >/dev/null 2>&1 || true; }
# A window of the setup by its caption, once it shows.
window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
form() { window '^Vesk Setup$'; }
# Pages are drawn a moment after a key: the screenshot waits a little.
shot() { sleep 1.5; import -window "$(window "${2:-^Vesk Setup$}")" "$out/$1.png"; echo "$out/$1.png"; }
keys() { xdotool key --delay 150 "$@"; }
# Waits until the setup shows N windows named $2 (the form, and a box over it).
windows() {
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name "${2:-^Vesk Setup$}" 2>/dev/null | wc -l)" -eq "$1" ] && return 0
    sleep 0.1
  done
}
# The language window comes first; Enter takes the preselected language.
language() {
  shot "$1" '^Select Language$'
  keys Return
}

# Pictures of a first installation: nothing left in the product's folder.
rm -rf "$WINEPREFIX/drive_c/Program Files/Vesk"
trap 'reg delete "$desktop" /v LogPixels /f; reg delete "$personalize" /v AppsUseLightTheme /f' EXIT
for scheme in light dark; do
  for dpi in 96 144; do
    reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f
    reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d "$([ $scheme = light ] && echo 1 || echo 0)" /f
    "$VESK_WINE64" "$setup" >/dev/null 2>&1 &
    pid=$!
    name="$scheme-$((dpi * 100 / 96))"
    language "language-$name"
    form >/dev/null
    shot "wizard-welcome-$name"
    keys Return
    shot "wizard-license-$name"
    keys alt+a
    windows 2
    keys Return
    windows 1
    keys alt+n
    # The space line waits for the product's size: a moment after the page shows.
    shot "wizard-setup-$name"
    # A folder on no drive: Next greys and the page says why.
    keys Home shift+End Delete
    xdotool type --delay 60 'Q:\Vesk'
    shot "wizard-setup-refused-$name"
    keys Home shift+End Delete
    xdotool type --delay 30 'C:\Program Files\Vesk\'
    sleep 1
    keys alt+n
    shot "wizard-integration-$name"
    keys alt+n
    shot "wizard-ready-$name"
    if [ "$name" = light-100 ]; then
      keys Return
      sleep 0.5
      shot wizard-installing-light-100
      sleep 8
      shot wizard-finish-light-100
      # Untick the player before Finish: nothing is started.
      keys alt+s Return
      wait "$pid" || true
      # The uninstaller (its copy in the temporary folder) speaks the
      # installation's language without asking.
      "$VESK_WINE64" "C:\\Program Files\\Vesk\\Uninstall.exe" >/dev/null 2>&1 || true
      form >/dev/null
      shot wizard-uninstall-light-100
      keys Return
      sleep 6
      shot wizard-uninstall-finish-light-100
      keys Return
      for _ in $(seq 120); do [ -e "$WINEPREFIX/drive_c/Program Files/Vesk/Uninstall.exe" ] || break; sleep 0.5; done
      sleep 2
      # The uninstaller keeps the user's settings there; the next pictures
      # show an empty folder, without the warning about other files.
      rm -rf "$WINEPREFIX/drive_c/Program Files/Vesk"
    else
      # Esc asks; "Stop setup" (left of the default "Continue") ends the run.
      keys Escape
      windows 2
      keys Left Return
      wait "$pid" || true
    fi
    if [ "$dpi" = 96 ]; then
      # A Russian run offers the add-ons after the Setup page.
      russian='^Установка Vesk$'
      "$VESK_WINE64" "$setup" /LANG=Russian >/dev/null 2>&1 &
      pid=$!
      window "$russian" >/dev/null
      keys Return
      sleep 1
      keys alt+Cyrillic_pe
      windows 2 "$russian"
      keys Return
      windows 1 "$russian"
      # Enter presses Next (its mnemonic is a Cyrillic letter).
      keys Return
      sleep 1
      keys Return
      shot "wizard-addons-$name" "$russian"
      keys Escape
      windows 2 "$russian"
      keys Left Return
      wait "$pid" || true
    fi
  done
done
