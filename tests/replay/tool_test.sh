#!/bin/bash
# tool_test.sh STRANDIX_REPLAY GOLDEN_RECORDINGS_DIR [SESSION]
# The replay tool as people and scripts use it: each golden recording (or
# only SESSION: the sanitizer build, at a tenth of the speed, replays one
# whole, and the others up to their first difference below) replays to "ok"
# at every kept frame; each reads the same from its text form and link;
# links kept as they were shared (frozen_links.txt) still read and replay;
# a changed hash or event is named at the first frame that differs, and a
# recording of another rope says so; the state at a frame is printed where
# two runs part; files it cannot read end it with one line and status 2,
# never a wait or a crash.
set -uo pipefail
tool=$1 golden=$2 only=${3:-}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# refused SAYS ARG...: the tool on ARG... ends with one line on standard
# error that holds SAYS and status 2, and writes nothing on standard output.
refused() {
    local says=$1 status
    shift
    timeout 20 "$tool" "$@" >"$work/out" 2>"$work/err"
    status=$?
    [ $status = 2 ] || fail "$*: status $status"
    [ ! -s "$work/out" ] || fail "$*: wrote $(head -c 200 "$work/out")"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q "$says" "$work/err" ||
        fail "$*: said $(cat "$work/err")"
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

# The golden recordings are made by this program, so they name its rope.
rope=$(sed -n 's/^rope //p' "$work/still.txt")
[[ $rope =~ ^0x[0-9a-f]{8}$ ]] || fail "the golden recordings name no rope: '$rope'"

# Links kept as they were shared: read, written back the same, and replayed
# to the same rope while the rope is theirs (the second names it; the first,
# from before links did, was made by the same program). Replayed whole
# except in the sanitizer build, which replays only its one session whole.
mapfile -t frozen < <(grep -v '^#' "$here/frozen_links.txt")
[ ${#frozen[@]} = 2 ] || fail "frozen_links.txt: ${#frozen[@]} links, not 2"
frozen_rope=$("$tool" --text "${frozen[1]}" | sed -n 's/^rope //p')
for k in "${!frozen[@]}"; do
    link=${frozen[$k]} how="frozen link $((k + 1))"
    [ "$("$tool" --link "$link")" = "$link" ] || fail "$how: not written back the same"
    [ -n "$only" ] && continue
    # As copied from a page's address bar, here the page on this machine.
    out=$("$tool" "http://$HOSTNAME/strandix/#$link")
    status=$?
    if [ "$frozen_rope" = "$rope" ]; then
        [ $status = 0 ] && [ "$(tail -n1 <<<"$out")" = "replayed 3000 frames: the same rope" ] ||
            fail "$how: status $status, $(tail -n1 <<<"$out")"
    elif [ "$k" = 0 ]; then
        [ $status = 1 ] && grep -q '^differs from the recording at frame' <<<"$out" ||
            fail "$how, of another rope: status $status, $(tail -n1 <<<"$out")"
    else
        [ $status = 1 ] && grep -q '^the recording was made by another version' <<<"$out" ||
            fail "$how, of another rope: status $status, $(tail -n1 <<<"$out")"
    fi
done

# A kept hash changed (at 120): named at its frame, nothing replayed past it,
# and in words that depend on the rope the recording names: this program's,
# none (a recording from before they did), or another.
awk '$1 == "hash" && $2 == 120 { $3 = substr($3, 1, 17) (substr($3, 18) == "0" ? "1" : "0") } 1' \
    "$work/still.txt" >"$work/bad-hash.txt"
sed -e '1s/ 2$/ 1/' -e '/^rope /d' "$work/bad-hash.txt" >"$work/bad-hash-no-rope.txt"
sed "s/^rope .*/rope 0x0badf00d/" "$work/bad-hash.txt" >"$work/bad-hash-other-rope.txt"
sed "s/^rope .*/rope 0x0badf00d/" "$work/still.txt" >"$work/other-rope.txt"
another="the recording was made by another version of Strandix, whose rope moves differently: \
here it parts from the recording at frame 120"
outcomes=(
    "bad-hash:1:differs from the recording at frame 120"
    "bad-hash-no-rope:1:differs from the recording at frame 120"
    "bad-hash-other-rope:1:$another"
)
[ -z "$only" ] && outcomes+=("other-rope:0:replayed 3000 frames: the same rope")
for entry in "${outcomes[@]}"; do
    name=${entry%%:*} rest=${entry#*:}
    want_status=${rest%%:*} says=${rest#*:}
    out=$("$tool" "$work/$name.txt")
    status=$?
    [ $status = "$want_status" ] || fail "$name: status $status"
    [ "$(tail -n1 <<<"$out")" = "$says" ] || fail "$name: $(tail -n1 <<<"$out")"
    grep -q '^frame 180' <<<"$out" && [ "$want_status" = 1 ] && fail "$name: the replay went on past it"
done

# An event moved by one pixel (interior-drag presses at frame 201): the rope
# departs, and the first kept frame after it says so.
awk '$1 == "event" && $2 == 260 { $4 += 1 } 1' "$work/interior-drag.txt" >"$work/bad-event.txt"
cmp -s "$work/bad-event.txt" "$work/interior-drag.txt" && fail "the event was not changed"
out=$("$tool" "$work/bad-event.txt")
[ $? = 1 ] && [ "$(tail -n1 <<<"$out")" = "differs from the recording at frame 300" ] ||
    fail "a moved event: $(tail -n1 <<<"$out")"

# The state at a frame: its hash is the recording's kept one there.
"$tool" --state-at 120 "$golden/interior-drag.strx" >"$work/state-120.txt"
[ "$(grep '^hash ' "$work/state-120.txt")" = "$(awk '$1 == "hash" && $2 == 120 { print "hash", $3 }' \
    "$work/interior-drag.txt")" ] || fail "state at 120: $(grep '^hash ' "$work/state-120.txt")"
# Two runs that part where the event was moved: the same state after frame
# 260, then the mouse first, and the rope in the frame that follows.
for frame in 260 261; do
    "$tool" --state-at $frame "$golden/interior-drag.strx" >"$work/good-$frame.txt"
    "$tool" --state-at $frame "$work/bad-event.txt" >"$work/bad-$frame.txt"
done
cmp -s "$work/good-260.txt" "$work/bad-260.txt" || fail "state at 260: the runs differ already"
parted=$(diff "$work/good-261.txt" "$work/bad-261.txt" | sed -n 's/^< \([a-z-]*\) .*/\1/p' | sort -u)
for what in hash mouse-x position velocity; do
    grep -qx "$what" <<<"$parted" || fail "state at 261: $what does not differ (differing: $parted)"
done

# Frames it has no state for, as one line and status 2.
for entry in "abc:not a frame number" "-1:not a frame number" "3001:has 3000 frames" \
    "99999999999:not a frame number" "1e3:not a frame number"; do
    refused "${entry#*:}" --state-at "${entry%%:*}" "$golden/still.strx"
done
refused "no such file" --state-at 5 "$work/missing.strx"

# Files it refuses: one line on standard error, nothing on standard output.
mkfifo "$work/pipe"
head -c 40 "$golden/orbit-drag.strx" >"$work/cut.strx"
head -c 2000000 /dev/zero >"$work/huge.strx"
: >"$work/empty.strx"
printf 'STRX\x09' >"$work/future.strx"
files=(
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
for entry in "${files[@]}"; do
    refused "${entry#*:}" "${entry%%:*}"
done
"$tool" 2>/dev/null
[ $? = 2 ] || fail "no argument: not status 2"

[ $failures = 0 ] && echo "replay tool: all checks passed"
exit $((failures > 0))
