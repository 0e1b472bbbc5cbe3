#!/bin/sh
# A signed setup writes a signed uninstaller: "Uninstall.exe" is a copy of the
# running setup, signature and all. Signs the setup with a throw-away
# certificate as docs/own-product.md shows, installs it under Wine, verifies
# the uninstaller it wrote and uninstalls again.
# Usage: signed_setup.sh WINE_RUN SETUP_EXE
set -eu
wine_run="$1"; setup="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$1" | tr / '\\'; }

openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=Tiny Software" -days 2 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Tiny Notes Setup" \
  -in "$setup" -out "$work/signed.exe" >/dev/null
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.exe" >/dev/null

"$wine_run" "$work/signed.exe" "/AUTO=$(win "$work/dest")" /SILENT
test -f "$work/dest/Notes.txt"
cmp "$work/signed.exe" "$work/dest/Uninstall.exe"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/dest/Uninstall.exe" >"$work/verify.txt" ||
  { cat "$work/verify.txt"; exit 1; }

# The uninstaller goes on from the temporary folder: wait for its work.
"$wine_run" "$work/dest/Uninstall.exe" /AUTO /SILENT "/PATH=$(win "$work/dest")"
for _ in $(seq 1 300); do
  [ -e "$work/dest/Notes.txt" ] || break
  sleep 0.2
done
test ! -e "$work/dest/Notes.txt"
echo "the signed setup wrote a signed uninstaller"
