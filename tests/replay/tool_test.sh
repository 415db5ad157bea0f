#!/bin/bash
# tool_test.sh STRANDIX_REPLAY GOLDEN_RECORDINGS_DIR [SESSION]
# The replay tool as people and scripts use it: each golden recording (or
# only SESSION: the sanitizer build, at a tenth of the speed, replays one
# whole, and the others up to their first difference below) replays to "ok"
# at every kept frame; each reads the same from its text form and link;
# a changed hash or event is named at the first frame that differs; files it
# cannot read end it with one line and status 2, never a wait or a crash.
set -uo pipefail
tool=$1 golden=$2 only=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for file in "$golden"/*.strx; do
    name=$(basename "$file" .strx)
    if [ -z "$only" ] || [ "$name" = "$only" ]; then
        out=$("$tool" "$file") || fail "$name: status $?"
        frames=$("$tool" --text "$file" | sed -n 's/^frames //p')
        kept=$(((frames + 59) / 60))
        [ "$(grep -c ' ok$' <<<"$out")" = "$kept" ] || fail "$name: not $kept ok lines: $out"
        [ "$(tail -n1 <<<"$out")" = "replayed $frames frames: the same rope" ] ||
            fail "$name: last line $(tail -n1 <<<"$out")"
    fi
    # Its text form and its link read back to the same recording.
    "$tool" --text "$file" >"$work/$name.txt"
    link="index.html#$("$tool" --link "$file")"
    for form in "$work/$name.txt" "$link"; do
        "$tool" --text "$form" | cmp -s - "$work/$name.txt" || fail "$name: $form reads otherwise"
    done
done

# A kept hash changed: named at its frame, and nothing replayed past it.
awk '$1 == "hash" && $2 == 120 { $3 = substr($3, 1, 17) (substr($3, 18) == "0" ? "1" : "0") } 1' \
    "$work/still.txt" >"$work/bad-hash.txt"
out=$("$tool" "$work/bad-hash.txt")
status=$?
[ $status = 1 ] || fail "a changed hash: status $status"
[ "$(tail -n1 <<<"$out")" = "differs from the recording at frame 120" ] ||
    fail "a changed hash: $(tail -n1 <<<"$out")"
grep -q '^frame 180' <<<"$out" && fail "a changed hash: the replay went on past it"

# An event moved by one pixel (interior-drag presses at frame 201): the rope
# departs, and the first kept frame after it says so.
awk '$1 == "event" && $2 == 260 { $4 += 1 } 1' "$work/interior-drag.txt" >"$work/bad-event.txt"
cmp -s "$work/bad-event.txt" "$work/interior-drag.txt" && fail "the event was not changed"
out=$("$tool" "$work/bad-event.txt")
[ $? = 1 ] && [ "$(tail -n1 <<<"$out")" = "differs from the recording at frame 300" ] ||
    fail "a moved event: $(tail -n1 <<<"$out")"

# Files it refuses: one line on standard error, nothing on standard output.
mkfifo "$work/pipe"
head -c 40 "$golden/orbit-drag.strx" >"$work/cut.strx"
head -c 2000000 /dev/zero >"$work/huge.strx"
: >"$work/empty.strx"
printf 'STRX\x09' >"$work/future.strx"
refused=(
    "$work/missing.strx:no such file"
    "$work:not a regular file"
    "$work/pipe:not a regular file"
    "$work/empty.strx:not a Strandix recording"
    "$work/cut.strx:truncated"
    "$work/huge.strx:at most 1048576"
    "$work/future.strx:format version 9"
    "#r=QUJD:not a Strandix recording"
    "#r=QUJ%:base64url"
)
for entry in "${refused[@]}"; do
    source=${entry%%:*} says=${entry#*:}
    timeout 20 "$tool" "$source" >"$work/out" 2>"$work/err"
    status=$?
    [ $status = 2 ] || fail "$source: status $status"
    [ ! -s "$work/out" ] || fail "$source: wrote $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q "$says" "$work/err" ||
        fail "$source: said $(cat "$work/err")"
done
"$tool" 2>/dev/null
[ $? = 2 ] || fail "no argument: not status 2"

[ $failures = 0 ] && echo "replay tool: all checks passed"
exit $((failures > 0))
