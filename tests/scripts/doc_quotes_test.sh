#!/bin/bash
# The numbers the docs quote from the program, against the program's own:
# the window's size wherever a doc names "W x H window" or "W x H canvas",
# and the orbit's "R radian per pixel".
#   doc_quotes_test.sh E2E_PROBE CHECKOUT
set -euo pipefail
probe=$1
cd "$2"
read -r width height < <("$probe" window)
rate=$("$probe" orbitrate)
failed=0
docs=(README.md docs/*.md)

# Each kind is quoted somewhere: a pattern that no longer finds any would
# check nothing.
found() {
    [ "$1" -gt 0 ] || { echo "no doc quotes $2: the pattern finds nothing"; failed=1; }
}

quotes=0
while IFS=: read -r file line quote; do
    quotes=$((quotes + 1))
    read -r w _ h _ <<<"$quote"
    if [ "$w" != "$width" ] || [ "$h" != "$height" ]; then
        echo "$file:$line: \"$quote\", but the program's window is $width x $height"
        failed=1
    fi
done < <(grep -onE '\b[0-9]+ x [0-9]+ (window|canvas)\b' "${docs[@]}")
found "$quotes" "the window's size"

quotes=0
while IFS=: read -r file line quote; do
    quotes=$((quotes + 1))
    read -r r _ <<<"$quote"
    if ! awk -v a="$r" -v b="$rate" 'BEGIN { exit !(a + 0 == b + 0) }'; then
        echo "$file:$line: \"$quote\", but the program turns $rate radian per pixel"
        failed=1
    fi
done < <(grep -onE '\b[0-9.]+ radians? per (window )?pixel\b' "${docs[@]}")
found "$quotes" "the orbit's radians per pixel"

[ "$failed" -eq 0 ] && echo "the docs quote the program's window ($width x $height) and orbit rate ($rate)"
exit "$failed"
