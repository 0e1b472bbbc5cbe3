#!/bin/sh
# Packages cross between the builds: the Windows ipk.exe (under Wine) and the
# host ipk write the same bytes from the same files, and each extracts what the
# other packed. Usage: cross_build.sh WINE_RUN IPK_EXE HOST_IPK
set -eu
wine_run="$1"; ipk_exe="$2"; host_ipk="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in/sub"
printf 'Hello from both builds\r\n' >"$work/in/readme.txt"
: >"$work/in/empty.bin"
seq 1 20000 >"$work/in/sub/numbers.txt"
win() { printf 'Z:%s' "$1" | tr / '\\'; }

"$host_ipk" pack "$work/host.ipk" --level 4 "$work/in" >/dev/null
"$wine_run" "$ipk_exe" pack "$(win "$work/win.ipk")" --level 4 "$(win "$work/in")" >/dev/null
cmp "$work/host.ipk" "$work/win.ipk"

"$wine_run" "$ipk_exe" extract "$(win "$work/host.ipk")" -o "$(win "$work/by-win")" >/dev/null
"$host_ipk" extract "$work/win.ipk" -o "$work/by-host" >/dev/null
diff -r "$work/in" "$work/by-win"
diff -r "$work/in" "$work/by-host"
echo "packages cross between the builds"
