#!/usr/bin/env bash
# The files a Jw_cad user installs: the batch file Jw_cad runs must stay Shift_JIS with CR LF,
# its description first, the directives in their order with "#" within the first 10 bytes,
# "REM #e" before the program; the readme must stay Shift_JIS with CR LF.
#
# usage: package_test.sh PACKAGING-DIR
set -uo pipefail
dir="${1:?usage: package_test.sh PACKAGING-DIR}"
bat="$dir/nurihatch.bat" readme="$dir/readme.txt"
failures=0 passes=0
check() {
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "  ok    $1"
  else failures=$((failures + 1)); echo "  FAIL  $1${3:+: $3}"; fi
}

for f in "$bat" "$readme"; do
  name=$(basename "$f")
  iconv -f CP932 -t UTF-8 "$f" >/dev/null 2>&1; check "$name is Shift_JIS" $?
  bare=$(tr -d '\r' <"$f" | wc -l) crlf=$(grep -c $'\r$' "$f")
  [ "$bare" -gt 0 ] && [ "$crlf" -eq "$bare" ] && [ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' \n')" = "0d0a" ]
  check "$name ends every line with CR LF" $? "$crlf of $bare lines"
  ! iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1 || ! LC_ALL=C grep -q -P '[\x80-\xFF]' "$f"
  check "$name is not UTF-8 Japanese" $?
done

text=$(iconv -f CP932 -t UTF-8 "$bat" | tr -d '\r')
first=$(head -1 <<<"$text")
[[ "$first" == "@REM "* ]] && LC_ALL=C grep -q -P '[\x80-\xFF]' <<<"$first"
check "the first line is @REM and a Japanese description" $? "$first"

directives=$(awk 'NR > 1 { i = index($0, "#"); if (i && i <= 10) { split(substr($0, i), w, " "); print w[1] } }' <<<"$text" | tr '\n' ' ')
[ "$directives" = "#jww #cd #hf #zz #zc #zw #h2 #hc #g1 #ht10 #e " ]
check "the directives come in order" $? "$directives"
LC_ALL=C grep -q -P '^REM #hc .*[\x80-\xFF]' <<<"$text"; check "#hc carries a Japanese prompt" $?
LC_ALL=C awk '{ i = index($0, "#"); if (i > 10) bad = 1 } END { exit bad }' "$bat"
check "every # lies within the first 10 bytes" $?
after=$(awk 'seen { print } /^REM #e$/ { seen = 1 }' <<<"$text" | grep -v '^$')
[ "$after" = "nurihatch.exe" ]; check "the program follows REM #e" $? "$after"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
