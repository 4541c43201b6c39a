#!/usr/bin/env bash
# End-to-end runs of nurihatch.exe under Wine on a virtual X display, driven like a user with
# xdotool: a hatch and OK, a hatch and Cancel, a hatch removed by Delete before OK, a hatch
# left by closing the window (Alt+F4, the title bar's close), OK on a JWC_TEMP.TXT that cannot
# be written, a settings file that puts the window off the screen, and a start without
# JWC_TEMP.TXT, the frame dragged larger in steps, undo and redo by the keys, and Alt+F4 right
# after a click. Screenshots go to SHOTS. The
# Windows unit tests (test_win.exe beside EXE, when built) run first on the same display.
#
# usage: wine_e2e.sh EXE PREFIX SHOTS
# Exits 77 (skipped) when wine, Xvfb, xdotool or ImageMagick is missing.
set -uo pipefail

exe="$(realpath -m "${1:?usage: wine_e2e.sh EXE PREFIX SHOTS}")"
prefix="$(realpath -m "${2:?usage: wine_e2e.sh EXE PREFIX SHOTS}")"
shots="${3:?usage: wine_e2e.sh EXE PREFIX SHOTS}"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in wine wineserver Xvfb xdotool import convert iconv; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
[ -f "$exe" ] || { echo "FAIL: no program at $exe"; exit 1; }

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
"$here/wine_prefix.sh" "$prefix" --no-wm || { echo "FAIL: cannot prepare the Wine prefix"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/nurihatch-e2e.XXXXXX")"
mkdir -p "$shots"
xvfb_pid="" app_pid=""
failures=0 passes=0

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  chattr -R -i "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 90 on.
for n in $(seq 90 130); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool getmouselocation >/dev/null 2>&1 && break
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "FAIL: no X display could be started"; exit 1; }

check() {   # check NAME CONDITION-EXIT-CODE [DETAIL]
  if [ "$2" -eq 0 ]; then
    passes=$((passes + 1))
    echo "  ok    $1"
  else
    failures=$((failures + 1))
    echo "  FAIL  $1${3:+: $3}"
  fi
}

# The drawing: a 100 x 60 rectangle (paper millimetres) with a text in its upper left corner.
sjis_crlf() { iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
fixture() {
  sjis_crlf <<'EOF'
hq
hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
hcw 2 2.5 3 4 5 6 7 8 9 10
hch 2 2.5 3 4 5 6 7 8 9 10
hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1
hcc 1 1 2 2 3 3 4 4 5 5
lg0
ly0
lc2
lt1
 0 0 100 0
 100 0 100 60
 100 60 0 60
 0 60 0 0
cn3
cc0
ch 8 50 17 0 "試験の部屋
EOF
}

shot() { import -window root "$1" 2>/dev/null; }

# The paint box on the screen: the bounding box of its aqua frame, as "W H X Y".
paint_box() {
  local f="$work/probe.png" g
  shot "$f" || return 1
  g=$(convert "$f" -fill black +opaque '#00FFFF' -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
  set -- $g
  [ "${1:-0}" -gt 50 ] && [ "${2:-0}" -gt 50 ] || return 1
  echo "$1 $2 ${3#+} ${4#+}"
}

# Mean grey level inside the paint box; changes when the preview does.
box_mean() {
  local f="$work/mean.png"
  shot "$f" && convert "$f" -crop "${bw}x${bh}+${bx}+${by}" +repage -colorspace Gray -format '%[fx:mean]' info:
}

wait_change() {   # wait_change BEFORE [SECONDS]: until the preview differs, at most 20 s
  local now
  for _ in $(seq $((${2:-20} * 5))); do
    now=$(box_mean)
    [ "$now" != "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

wait_equal() {   # wait_equal WANT [SECONDS]: until the preview's mean is WANT again, at most 20 s
  for _ in $(seq $((${2:-20} * 5))); do
    [ "$(box_mean)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

wait_still() {   # until the preview stays the same for half a second, at most 20 s
  local last now
  last=$(box_mean)
  for _ in $(seq 40); do
    sleep 0.5
    now=$(box_mean)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
  return 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the program in folder $1, waits for its window and its first picture.
start() {
  app_pid=""
  (cd "$1" && exec wine nurihatch.exe >/dev/null 2>&1) &
  app_pid=$!
  win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zelkor' 2>/dev/null | head -1)
  [ -n "$win" ] || return 1
  local g=""
  for _ in $(seq 100); do
    g=$(paint_box) && break
    sleep 0.2
  done
  [ -n "$g" ] || return 1
  read -r bw bh bx by <<<"$g"
  cx=$((bx + bw / 2))
  cy=$((by + bh / 2))
  timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove "$cx" "$cy"
  sleep 0.3
  # Rest on the status line, not the preview: the mouse resting there would tint it.
  xdotool mousemove "$cx" $((by + bh + 8))
  sleep 0.5
}

# Waits at most 30 s for the program to end.
finish() {
  for _ in $(seq 150); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" 2>/dev/null; app_pid=""; return 0; }
    sleep 0.2
  done
  return 1
}

hatch() {   # click the middle of the preview, wait for the hatch lines
  local before
  before=$(box_mean)
  xdotool mousemove "$cx" "$cy" click 1
  wait_change "$before"
}

key() {
  timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key "$@"
  sleep 0.3
}

settings() {   # settings DIR SPACING: a large window, that spacing; plain ends, no islands, no preview
  { printf '\xef\xbb\xbf'; printf '%s\r\n' 0 0 1000 740 0 10 0 0 -1 0 "$2" 0 1 0 0 0 0 0; } >"$1/nurihatch.dat"
}

text_of() { iconv -f CP932 -t UTF-8 "$1" | tr -d '\r'; }

# Hatch lines: the four-number lines after a "z1" line.
hatch_lines() { text_of "$1" | awk '/^z1$/ {z = 1; next} z && NF == 4 {print} {z = 0}'; }

run_dir() {   # a folder whose name has a blank and Japanese, as users' folders do
  local d="$work/$1 外部変形"
  mkdir -p "$d"
  cp "$exe" "$d/nurihatch.exe"
  fixture >"$d/JWC_TEMP.TXT"
  echo "$d"
}

# One file, no DLL beyond Windows' own.
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
  [ "$dlls" = "comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll user32.dll " ]
  check "nurihatch.exe imports only Windows' own DLLs" $? "$dlls"
fi

# The Windows layer's own tests (code page, GDI glyphs, the window), built beside the program.
unit_tests="$(dirname "$exe")/test_win.exe"
if [ -f "$unit_tests" ]; then
  echo "unit tests of the Windows layer (test_win.exe)"
  (cd "$work" && timeout 600 wine "$unit_tests" --gtest_brief=1 2>&1 | tr -d '\r' | sed 's/^/    /')
  check "test_win.exe passes" $?
fi

echo "hatch and OK"
d=$(run_dir ok)
start "$d"; check "window appears with its preview" $?
shot "$shots/1-start.png"
hatch; check "a click inside the rectangle hatches it" $?
shot "$shots/2-hatch.png"
fitted=$(box_mean)
xdotool mousemove "$cx" "$cy" click 5
wait_change "$fitted"; check "the wheel zooms the preview" $?
shot "$shots/3-wheel-zoom.png"
# Chords: left and right held and dragged to the upper right fit the drawing again; a middle
# drag pans; left and right dragged to the lower left swap back to the view before the pan.
chord() {   # chord DX DY
  xdotool mousemove "$cx" "$cy" mousedown 1 mousedown 3
  xdotool mousemove $((cx + $1 / 2)) $((cy + $2 / 2))
  xdotool mousemove $((cx + $1)) $((cy + $2)) mouseup 3 mouseup 1
}
chord 60 -60
wait_equal "$fitted"; check "left+right dragged to the upper right fits again" $?
xdotool mousemove "$cx" "$cy" mousedown 2
xdotool mousemove $((cx + 20)) $((cy + 15))
xdotool mousemove $((cx + 40)) $((cy + 30)) mouseup 2
wait_change "$fitted"; check "a middle-button drag pans" $?
shot "$shots/6-pan.png"
chord -60 60
wait_equal "$fitted"; check "left+right dragged to the lower left returns to the previous view" $?
xdotool mousemove "$cx" "$cy"
key Return
finish; check "Enter (OK) ends the program" $?
out="$d/JWC_TEMP.TXT"
[ "$(text_of "$out" | head -1)" = "hd" ]; check "JWC_TEMP.TXT begins with hd" $? "$(text_of "$out" | head -1)"
n_orig=$(text_of "$out" | grep -c -E '^(0 0 100 0|100 0 100 60|100 60 0 60|0 60 0 0)$')
[ "$n_orig" -eq 4 ]; check "the four sides of the rectangle are kept" $? "found $n_orig"
# grep -c reads to the end: grep -q would stop early and fail the pipeline by SIGPIPE.
text_of "$out" | grep -c '^ch 8 50 17 0 "試験の部屋$' >/dev/null
check "the text is kept" $? "$(text_of "$out" | grep -a '^ch' | head -3)"
n_hatch=$(hatch_lines "$out" | wc -l)
[ "$n_hatch" -ge 20 ]; check "hatch lines marked z1 are written" $? "found $n_hatch"
outside=$(hatch_lines "$out" | awk '{for (i = 1; i <= 4; i++) { lim = (i % 2) ? 100 : 60; if ($i < -0.5 || $i > lim + 0.5) {print; next} }}' | head -3)
[ -z "$outside" ]; check "every hatch line lies inside the rectangle" $? "$outside"
dat="$d/nurihatch.dat"
[ -f "$dat" ] && [ "$(tr -d '\r' <"$dat" | wc -l)" -eq 41 ]; check "the settings file holds its 41 lines" $?
[ "$(head -c 3 "$dat" | od -An -tx1 | tr -d ' \n')" = "efbbbf" ]; check "the settings file is UTF-8 with a mark" $?

echo "hatch and Cancel"
sum_before=$(cd "$d" && md5sum JWC_TEMP.TXT nurihatch.dat)
start "$d"; check "window appears again" $?
# A new spacing typed into Edit1 (at 52,101 in the hatch settings, right of the paint box).
xdotool mousemove $((bx + bw + 53 + 30)) $((by + 102 + 10)) click 1
sleep 0.3
key End BackSpace BackSpace BackSpace BackSpace 5
# Beyond the drawing's box there is nothing to hatch: neither a click nor a second one there
# changes the preview. Inside the rectangle a click hatches.
before=$(box_mean)
xdotool mousemove $((bx + 4)) $((by + 4)) click 1
sleep 1
xdotool mousemove $((bx + 5)) $((by + 5)) click 1
sleep 1
[ "$(box_mean)" = "$before" ]; check "two clicks beyond the drawing hatch nothing" $?
xdotool mousemove "$cx" "$cy" click 1
wait_change "$before"; check "a click inside the rectangle hatches it with the new spacing" $?
shot "$shots/5-before-cancel.png"
# Cancel sits on the bar below the status line: 100 + 130 / 2 across, 4 + 35 / 2 down.
xdotool mousemove $((bx - 1 + 165)) $((by + bh + 1 + 16 + 21)) click 1
finish; check "Cancel ends the program" $?
[ "$(cd "$d" && md5sum JWC_TEMP.TXT nurihatch.dat)" = "$sum_before" ]; check "Cancel leaves both files byte for byte" $?

echo "hatch, Delete and OK"
d=$(run_dir delete)
start "$d"; check "window appears" $?
unhatched=$(box_mean)
hatch; check "a hatch" $?
key Delete
wait_equal "$unhatched"; check "Delete brings the preview back to what it was" $?
shot "$shots/4-after-delete.png"
key Return
finish; check "Enter (OK) ends the program" $?
[ "$(text_of "$d/JWC_TEMP.TXT" | head -1)" = "hd" ]; check "JWC_TEMP.TXT is written" $?
n_hatch=$(hatch_lines "$d/JWC_TEMP.TXT" | wc -l)
[ "$n_hatch" -eq 0 ]; check "no hatch line is written" $? "found $n_hatch"

echo "colour fill with its area and OK"
d=$(run_dir fill)
# The settings of a user who fills in red (0x0000FF) and writes the area: lines 20 to 24.
{ printf '\xef\xbb\xbf'; printf '%s\r\n' 50 50 480 480 0 10 0 0 -1 0 1 0 1 0 1 1 0 1 0 1 255 1 0 2; } >"$d/nurihatch.dat"
start "$d"; check "window appears in fill mode" $?
hatch; check "a click fills the rectangle" $?
shot "$shots/11-fill.png"
# Red where the rectangle was white: the fill shows under the text.
red=$(convert "$work/mean.png" -crop "${bw}x${bh}+${bx}+${by}" +repage -fill black +opaque '#FF0000' \
  -fill white -opaque '#FF0000' -format '%[fx:mean]' info: 2>/dev/null)
awk -v m="${red:-0}" 'BEGIN { exit !(m > 0.2) }'; check "the preview shows the fill in its colour" $? "red share $red"
key Return
finish; check "OK ends the program" $?
first=$(text_of "$d/JWC_TEMP.TXT" | grep -m1 -n '^sl ' | cut -d: -f1)
walls=$(text_of "$d/JWC_TEMP.TXT" | grep -m1 -n '^ *0 0 100 0' | cut -d: -f1)
[ -n "$first" ] && [ -n "$walls" ] && [ "$first" -lt "$walls" ]; check "the solids are written before the walls" $? "sl at $first, walls at $walls"
text_of "$d/JWC_TEMP.TXT" | grep -q '^lc10 255$'; check "in the chosen colour" $?
text_of "$d/JWC_TEMP.TXT" | grep -q '^ch .*"0.01㎡$'; check "the area is written as a text" $?

echo "hatch and close by the title bar (Alt+F4)"
d=$(run_dir close)
sum_before=$(cd "$d" && md5sum JWC_TEMP.TXT)
start "$d"; check "window appears" $?
hatch; check "a hatch" $?
key alt+F4
finish; check "closing ends the program" $?
[ "$(cd "$d" && md5sum JWC_TEMP.TXT)" = "$sum_before" ] && [ ! -e "$d/nurihatch.dat" ]
check "closing writes neither file" $?

echo "OK with a JWC_TEMP.TXT that cannot be written"
d=$(run_dir locked)
sum_before=$(cd "$d" && md5sum JWC_TEMP.TXT)
# Immutable where the file system allows it (even root cannot replace the file then); else
# read-only, which the program must refuse to replace all the same.
if chattr +i "$d/JWC_TEMP.TXT" 2>/dev/null; then how="immutable"; else chmod a-w "$d/JWC_TEMP.TXT"; how="read-only"; fi
echo "  (JWC_TEMP.TXT made $how)"
start "$d"; check "window appears" $?
hatch; check "a hatch" $?
hatched=$(box_mean)
key Return
box=""
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name '^Zelkor' 2>/dev/null | grep -v "^$win$" | head -1)
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ]; check "a message box says the file was not saved" $?
shot "$shots/7-write-failed.png"
kill -0 "$app_pid" 2>/dev/null; check "the program is still running" $?
[ "$(cd "$d" && md5sum JWC_TEMP.TXT)" = "$sum_before" ]; check "JWC_TEMP.TXT is unchanged" $?
[ "$(ls "$d" | wc -l)" -eq 2 ]; check "no temporary file is left beside it" $? "$(ls "$d")"
[ -n "$box" ] && { timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key Return; sleep 0.5; }
# Wine without a window manager waits up to 2 s for a closed window to be withdrawn.
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Zelkor' 2>/dev/null | grep -qv "^$win$" || break
  sleep 0.1
done
! xdotool search --onlyvisible --name '^Zelkor' 2>/dev/null | grep -qv "^$win$"
check "Enter closes the message box" $?
[ "$(box_mean)" = "$hatched" ]; check "the window still shows the hatch" $?
key Return   # OK again: the box comes back, the window stays
sleep 1
kill -0 "$app_pid" 2>/dev/null; check "OK again keeps the window" $?
box=$(xdotool search --onlyvisible --name '^Zelkor' 2>/dev/null | grep -v "^$win$" | head -1)
[ -n "$box" ] && { timeout 10 xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key Return; sleep 0.5; }
chattr -i "$d/JWC_TEMP.TXT" 2>/dev/null; chmod u+w "$d/JWC_TEMP.TXT"
key Return   # writable again: OK writes and ends
finish; check "once writable, OK ends the program" $?
n_hatch=$(hatch_lines "$d/JWC_TEMP.TXT" | wc -l)
[ "$n_hatch" -ge 20 ]; check "and writes the hatch kept all along" $? "found $n_hatch"

echo "a settings file that places the window off the screen"
d=$(run_dir offscreen)
printf '\xef\xbb\xbf2500\r\n50\r\n480\r\n480\r\n' >"$d/nurihatch.dat"
start "$d"; check "window appears with its preview on the screen" $?
shot "$shots/8-off-screen-settings.png"
eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
[ "${X:-9999}" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ "${Y:-9999}" -ge 0 ] && [ $((Y + HEIGHT)) -le 768 ]
check "the whole window lies on the 1024 x 768 screen" $? "at $X,$Y size ${WIDTH}x$HEIGHT"
key Return
finish; check "Enter (OK) ends the program" $?
left=$(head -1 "$d/nurihatch.dat" | tr -d '\r' | sed 's/^\xef\xbb\xbf//')
[ "$left" -ge 0 ] && [ "$left" -lt 1024 ]; check "the place saved is the one on the screen" $? "left $left"

echo "started without JWC_TEMP.TXT"
d=$(run_dir missing)
rm "$d/JWC_TEMP.TXT"
start "$d"; check "window appears" $?
empty=$(box_mean)
xdotool mousemove "$cx" "$cy" click 1
sleep 2
[ "$(box_mean)" = "$empty" ]; check "a click hatches nothing" $?
shot "$shots/9-no-drawing.png"
key Return
finish; check "Enter (OK) ends the program" $?
[ "$(ls "$d")" = "nurihatch.exe" ]; check "no file is created" $? "$(ls "$d")"

echo "live preview"
d=$(run_dir hover)
start "$d"; check "window appears" $?
before=$(box_mean)
xdotool mousemove $((cx + 7)) $((cy + 5))
wait_change "$before"; check "the mouse resting over the rectangle tints the preview" $?
sleep 0.3
shot "$shots/7-hover.png"
# The tint (white blended half-way with the preview colour) covers the rectangle and nothing
# else: its box keeps off the paint box's edges, has the rectangle's proportions (100 x 60),
# and most of it is tinted (the text is not).
convert "$shots/7-hover.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$work/hover.png"
tint='#AFDFFE'
read -r tw th tx ty <<<"$(convert "$work/hover.png" -fill black +opaque "$tint" -trim -format '%w %h %X %Y' info: 2>/dev/null)"
tx=${tx#+}; ty=${ty#+}
n_tint=$(convert "$work/hover.png" -fill black +opaque "$tint" -fill white -opaque "$tint" -format '%[fx:round(mean*w*h)]' info:)
ok=1
# Fitted into the paint box: wide enough or tall enough, whichever side limits it.
{ [ "${tw:-0}" -gt $((bw / 2)) ] || [ "${th:-0}" -gt $((bh / 3)) ]; } || ok=0
[ "${tx:-0}" -gt 3 ] && [ "${ty:-0}" -gt 3 ] && [ $((tx + tw)) -lt $((bw - 3)) ] && [ $((ty + th)) -lt $((bh - 3)) ] || ok=0
[ $((tw * 60 * 10)) -gt $((th * 100 * 9)) ] && [ $((tw * 60 * 10)) -lt $((th * 100 * 11)) ] || ok=0
[ "${n_tint:-0}" -gt $((tw * th * 8 / 10)) ] || ok=0
[ "$ok" -eq 1 ]; check "the rectangle is tinted and nothing else" $? "box ${tw}x${th}+${tx}+${ty} of ${bw}x${bh}, $n_tint tinted"
xdotool mousemove "$cx" $((by + bh + 8))
wait_equal "$before"; check "leaving the preview takes the tint away" $?
key alt+F4
finish; check "closing ends the program" $?

echo "the frame dragged larger in steps"
d=$(run_dir resize)
start "$d"; check "window appears" $?
eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
gx=$((X + WIDTH - 3)) gy=$((Y + HEIGHT - 3))
xdotool mousemove "$gx" "$gy" mousedown 1
for i in 1 2 3 4; do
  xdotool mousemove $((gx + i * 30)) $((gy + i * 20))
  sleep 0.5
done
sleep 1
shot "$shots/13-dragged.png"
eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
xdotool mouseup 1
[ "$WIDTH" -gt 500 ]; check "the frame follows the drag" $? "${WIDTH}x$HEIGHT"
# Right of Cancel the button bar is bare: no line of the old layout is left in it.
stray=$(convert "$shots/13-dragged.png" -crop $((WIDTH - 257))x30+$((X + 245))+$((Y + HEIGHT - 40)) +repage \
  -fill black -opaque '#C0DCC0' -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:)
[ "$stray" -eq 0 ]; check "the button bar holds nothing but its buttons while the frame is dragged" $? "$stray stray pixels"
read -r bw bh bx by <<<"$(paint_box)"
# The status line's text once, in its middle: an old copy beside it would shift its box.
read -r tw tx <<<"$(convert "$shots/13-dragged.png" -crop $((bw + 194))x14+$bx+$((by + bh + 2)) +repage \
  -fill white -opaque '#C0DCC0' -trim -format '%w %X' info: 2>/dev/null)"
off=$(( ${tx#+} + tw / 2 - (bw + 194) / 2 ))
[ "${tw:-0}" -gt 50 ] && [ "${off#-}" -le 4 ]; check "the status line shows its text once, centred" $? "text ${tw}px wide, ${off}px off the middle"
key alt+F4
finish; check "closing ends the program" $?

echo "undo and redo: Delete, Esc, Ctrl+Y and Shift+Delete"
d=$(run_dir redo)
settings "$d" 0.01
start "$d"; check "window appears" $?
three=$(box_mean)   # what the window shows once the hatch is undone
xdotool mousemove "$cx" "$cy" click 1
wait_change "$three" 60; check "a hatch of some 6,000 lines" $?
wait_still
hatched=$(box_mean)
shot "$shots/10-redo.png"
key Delete
wait_equal "$three" 60; check "Delete, idle, removes the last hatch" $?
key ctrl+y
wait_equal "$hatched" 60; check "Ctrl+Y puts it back" $?
key Delete
wait_equal "$three" 60; check "Delete removes it again" $?
key shift+Delete
wait_equal "$hatched" 60; check "Shift+Delete puts it back" $?
key Escape
wait_equal "$three" 60; check "Esc, idle, removes it" $?
key ctrl+y
wait_equal "$hatched" 60; check "Ctrl+Y puts it back once more" $?
key Return
finish; check "Enter (OK) ends the program" $?
n_hatch=$(hatch_lines "$d/JWC_TEMP.TXT" | wc -l)
[ "$n_hatch" -ge 5000 ]; check "all the hatch lines are written" $? "found $n_hatch"

echo "closing during a hatch"
d=$(run_dir long)
settings "$d" 0.01
sum_before=$(cd "$d" && md5sum JWC_TEMP.TXT nurihatch.dat)
start "$d"; check "window appears" $?
unhatched=$(box_mean)
xdotool mousemove "$cx" "$cy" click 1
sleep 0.3
# A hatch this small may be over before Alt+F4 comes; the form test covers the one that runs.
[ "$(box_mean)" = "$unhatched" ] && echo "  (Alt+F4 comes while the hatch runs)"
t0=$(now_ms)
key alt+F4
# Wine without a window manager waits up to 2 s for a closed window to be withdrawn.
gone=1
for _ in $(seq 50); do
  xdotool search --name '^Zelkor' >/dev/null 2>&1 || { gone=0; break; }
  sleep 0.1
done
close_ms=$(($(now_ms) - t0))
[ "$gone" -eq 0 ]; check "Alt+F4 closes the window within 5 s" $? "open after $close_ms ms"
echo "  (the window closed $close_ms ms after Alt+F4)"
finish; check "the program ends" $?
[ "$(cd "$d" && md5sum JWC_TEMP.TXT nurihatch.dat)" = "$sum_before" ]; check "closing writes neither file" $?

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
