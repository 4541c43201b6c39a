#!/usr/bin/env bash
# Prepares a Wine prefix in which nurihatch.exe looks as on a Japanese Windows: the Japanese
# faces Jw_cad uses ("ＭＳ ゴシック", "ＭＳ 明朝" and their P variants) and the Japanese UI
# faces are substituted by the IPA fonts, and Tahoma is linked to IPAGothic so the Japanese
# captions of the window have glyphs.
#
# With --no-wm, for a display without a window manager (Xvfb), Wine draws the window frames
# itself and takes the keyboard focus from X focus events, so the title bar shows and keys
# reach the window; without it the desktop's window manager does both, as usual.
#
# usage: wine_prefix.sh PREFIX [--no-wm]     (WINEPREFIX for the callers; made once, then reused)
set -euo pipefail
prefix="$(realpath -m "${1:?usage: wine_prefix.sh PREFIX [--no-wm]}")"   # Wine wants it absolute
mode="wm"
[ "${2:-}" = "--no-wm" ] && mode="no-wm"
stamp="$prefix/.nurihatch-v3-$mode"
[ -f "$stamp" ] && exit 0
rm -f "$prefix"/.nurihatch-v3-*
if [ "$mode" = "no-wm" ]; then
  x11='"Decorated"="N"
"UseTakeFocus"="N"'
else
  x11='"Decorated"=-
"UseTakeFocus"=-'
fi

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko dialogs: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true

# REG_MULTI_SZ as the hex(7) bytes of a .reg file: UTF-16LE strings, each ended by NUL, then NUL.
multi_sz() {
  local s out=""
  for s in "$@"; do out+="$s"$'\x01'; done
  out+=$'\x01'
  printf '%s' "$out" | tr '\001' '\000' | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 |
    tr -s ' \n' ',' | sed 's/^,//; s/,$//'
}
link=$(multi_sz "ipag.ttf,IPAGothic" "ipagp.ttf,IPAPGothic")

reg="$prefix/nurihatch-fonts.reg"
{
  printf '\xFF\xFE'
  iconv -f UTF-8 -t UTF-16LE <<EOF
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"ＭＳ ゴシック"="IPAGothic"
"ＭＳ 明朝"="IPAMincho"
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ Ｐ明朝"="IPAPMincho"
"@ＭＳ ゴシック"="@IPAGothic"
"@ＭＳ 明朝"="@IPAMincho"
"@ＭＳ Ｐゴシック"="@IPAPGothic"
"@ＭＳ Ｐ明朝"="@IPAPMincho"
"MS Gothic"="IPAGothic"
"MS Mincho"="IPAMincho"
"MS PGothic"="IPAPGothic"
"MS PMincho"="IPAPMincho"
"MS UI Gothic"="IPAPGothic"
"Meiryo"="IPAPGothic"
"Meiryo UI"="IPAPGothic"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
"Tahoma"=hex(7):$link
"MS Shell Dlg"=hex(7):$link
"MS Shell Dlg 2"=hex(7):$link
"Segoe UI"=hex(7):$link

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
$x11

EOF
} >"$reg"
wine regedit /S "$reg" >/dev/null 2>&1
wineserver -w 2>/dev/null || true
touch "$stamp"
