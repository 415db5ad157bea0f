#!/bin/bash
# The real program under Xvfb driven with xdotool, read from screenshots:
# hovering over the rope highlights a node in blue, a left drag pulls the rope
# toward the pointer, dragging an end node moves its pin, and a right drag
# orbits the view.
set -u
APP=$1
PROBE=$2
HOLD_LIB=$3
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/picture_lib.sh"

step_fail() {
    keep_shot "interaction-$1"
    fail "$2"
}

start_xvfb || fail "no X server"
start_app "$APP"
find_window || fail "no window titled Strandix"
move 750 100

THETA=0
PHI=0.01
read -r ax0 ay0 <<<"$(project $THETA $PHI -12.8 0 -5)"
read -r ax1 ay1 <<<"$(project $THETA $PHI 12.6 0 5)"

# Let the rope come down and nearly to rest: its tube stops moving on screen.
LAST=""
rope_still() {
    snap
    local now
    now=$("$PROBE" count "$NOW" tube 0 0 800 600 | awk '$1 >= 800 { printf "%d %d\n", $2 + 0.5, $3 + 0.5 }')
    [ -n "$now" ] || return 1
    [ "$now" = "$LAST" ] && return 0
    LAST=$now
    wait_frames 10
    return 1
}
poll 1800 rope_still || step_fail settle "the rope did not come to rest"
look rest
echo "ok: rope at rest"

# Blue highlight within R pixels of (X, Y); BLUE holds "N CX CY".
blue_near() {
    snap
    read -r n cx cy _ <<<"$(around blue "$1" "$2" "$3")"
    BLUE="$n $cx $cy"
    [ "$n" -ge 12 ]
}

# Hover: the pointer over the middle of the tube picks the node there.
hovered=""
for attempt in 1 2 3 4 5; do
    snap
    point=$("$PROBE" tubepoint "$NOW" 400 300) || step_fail hover "no tube to hover over"
    read -r hx hy <<<"$point"
    move "$hx" "$hy"
    if poll 150 blue_near "$hx" "$hy" 10; then
        hovered=yes
        break
    fi
done
[ -n "$hovered" ] || step_fail hover "no blue highlight while hovering over the rope at $hx $hy"
look hover
echo "ok: blue highlight under the pointer at $hx $hy"

# Left drag of that node: the rope follows the pointer, and the highlight,
# drawn on the dragged node, comes close to it.
tx=$hx
ty=$((hy - 110))
xdotool mousedown 1
for k in 1 2 3 4 5; do
    move "$hx" $((hy - 22 * k))
    wait_frames 2
done
rope_at_target() {
    blue_near "$tx" "$ty" 14 || return 1
    read -r n _ <<<"$(around tube "$tx" "$ty" 14)"
    [ "$n" -ge 10 ]
}
poll 900 rope_at_target || { xdotool mouseup 1; step_fail drag "the dragged rope did not reach the pointer at $tx $ty (blue $BLUE)"; }
look drag
xdotool mouseup 1
echo "ok: left drag pulled the rope to $tx $ty"

# Drag of the end node 0: its pin, and with it the red marker, goes where the
# pointer goes and stays there after the release.
move 750 100
poll 300 rope_still || true
move "$ax0" "$ay0"
poll 300 blue_near "$ax0" "$ay0" 3 || step_fail end-hover "no highlight over the end node at $ax0 $ay0 (blue $BLUE)"
px=$((ax0 - 60))
py=$((ay0 - 50))
xdotool mousedown 1
move $((ax0 - 30)) $((ay0 - 25))
move "$px" "$py"
# While held, the highlight on the dragged end node hides its red marker.
blue_at() {
    blue_near "$1" "$2" 6 || return 1
    read -r _ cx cy <<<"$BLUE"
    close_to "$cx" "$1" 2 && close_to "$cy" "$2" 2
}
red_at() {
    snap
    read -r n cx cy _ <<<"$(around red "$1" "$2" 6)"
    [ "$n" -ge 8 ] && close_to "$cx" "$1" 2 && close_to "$cy" "$2" 2
}
poll 450 blue_at "$px" "$py" || { xdotool mouseup 1; step_fail end-drag "the end node did not follow to $px $py (blue $BLUE)"; }
look end-drag
xdotool mouseup 1
move 750 100
poll 150 red_at "$px" "$py" || step_fail end-release "the end marker left $px $py after the release"
red_at "$ax0" "$ay0" && step_fail end-release "an end marker is still on the old anchor"
look end-release
echo "ok: end node's pin moved to $px $py"

# Right drag upward by 200 pixels: phi grows by 1.0, and the unmoved end's
# marker shows where that camera sees its anchor.
move 400 560
xdotool mousedown 3
move 400 460
move 400 360
xdotool mouseup 3
read -r ox oy <<<"$(project 0 1.01 12.6 0 5)"
poll 450 red_at "$ox" "$oy" || step_fail orbit "no end marker where the orbited camera sees the anchor ($ox $oy)"
red_at "$ax1" "$ay1" && step_fail orbit "the end marker stayed where the first view showed it"
look orbit
echo "ok: right drag orbited the view; anchor now at $ox $oy"

app_alive "the checks ran"
echo "PASS: hover highlight, left drag, end-node drag, right-drag orbit"
