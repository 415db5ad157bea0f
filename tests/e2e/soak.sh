#!/bin/bash
# Random mouse input against the real program for SOAK_SECONDS (default 60):
# hovering, left drags of interior and end nodes far off the window and below
# the floor, right drags past both camera limits and round and round, both
# buttons at once, presses outside the window released inside. Passes when the
# program is still running at the end, then closes with status 0 and nothing
# on its error stream (sanitizer reports, the finite check's message).
# The input comes from bash's RANDOM seeded with SOAK_SEED (default: a fresh
# seed, printed), so a failing run's actions can be played again.
set -u
APP=$1
CLOSER=$2
HOLD_LIB=$3
SECONDS_TO_RUN=${SOAK_SECONDS:-60}
SEED=${SOAK_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
. "$(dirname "$0")/xvfb.sh"
echo "soak seed $SEED (SOAK_SEED=$SEED replays this input)"
RANDOM=$SEED

# A screen much larger than the window, so drags can leave it far behind.
start_xvfb 2400x1800x24 || fail "no X server"
start_app "$APP"
find_window || fail "no window titled Strandix"

# Window at (100, 50) on the screen; the rope starts near its middle.
WX=100
WY=50
# Bash gives every subshell a fresh seed: the draws below set variables
# instead of printing into a command substitution, so one seed fixes them all.
rnd() { R=$(($1 + RANDOM % ($2 - $1 + 1))); }
on_rope() { # -> RX RY
    rnd $((WX + 150)) $((WX + 650)); RX=$R
    rnd $((WY + 200)) $((WY + 400)); RY=$R
}
anywhere() { # -> AX AY
    rnd 0 2399; AX=$R
    rnd 0 1799; AY=$R
}
move() { xdotool mousemove "$1" "$2"; }
# Before a press: the pointer at (X, Y), and a display pass has picked what
# lies under it.
pick_at() {
    xdotool mousemove --sync "$1" "$2"
    wait_frames 2
}
path() { # path X0 Y0 X1 Y1 STEPS: motion in steps so callbacks see each leg
    local i
    for ((i = 1; i <= $5; i++)); do
        move $(($1 + ($3 - $1) * i / $5)) $(($2 + ($4 - $2) * i / $5))
    done
}

actions=0
end=$((SECONDS + SECONDS_TO_RUN))
while [ $SECONDS -lt $end ]; do
    kill -0 "$APP_PID" 2>/dev/null || break
    on_rope
    x=$RX y=$RY
    case $((RANDOM % 8)) in
    0) # hover
        on_rope
        path "$x" "$y" "$RX" "$RY" 5 ;;
    1) # left drag of whatever is under the cursor, far off the window
        pick_at "$x" "$y"
        xdotool mousedown 1
        anywhere
        path "$x" "$y" "$AX" "$AY" 8
        xdotool mouseup 1 ;;
    2) # left drag straight down, below the floor and off the screen's edge
        pick_at "$x" "$y"
        xdotool mousedown 1
        path "$x" "$y" "$x" 1799 8
        xdotool mouseup 1 ;;
    3) # end nodes: aim at the rope's ends and drag them around
        side=$((RANDOM % 2 * 2 - 1))
        rnd 80 200
        ex=$((WX + 400 + side * R))
        pick_at "$ex" "$y"
        xdotool mousedown 1
        anywhere
        path "$ex" "$y" "$AX" "$AY" 6
        xdotool mouseup 1 ;;
    4) # orbit: vertical past both limits, horizontal past a full turn
        xdotool mousedown 3
        path "$x" "$y" "$x" 1799 4
        path "$x" 1799 "$x" 0 4
        path "$x" 0 2399 "$y" 6
        path 2399 "$y" 0 "$y" 6
        xdotool mouseup 3 ;;
    5) # both buttons at once
        pick_at "$x" "$y"
        xdotool mousedown 1 mousedown 3
        anywhere
        path "$x" "$y" "$AX" "$AY" 6
        xdotool mouseup 3 mouseup 1 ;;
    6) # press outside the window, release inside
        b=$((RANDOM % 2 * 2 + 1))
        rnd 1000 2399; ox=$R
        rnd 800 1799; oy=$R
        move "$ox" "$oy"
        xdotool mousedown $b
        path 1500 1200 "$x" "$y" 4
        xdotool mouseup $b ;;
    7) # quick clicks of every button
        move "$x" "$y"
        xdotool click 1 click 2 click 3 ;;
    esac
    actions=$((actions + 1))
done

kill -0 "$APP_PID" 2>/dev/null || { cat "$E2E_TMP/app.err"; fail "program died after $actions actions (seed $SEED)"; }
close_app "$CLOSER"
status=$APP_STATUS
if [ "$status" -ne 0 ] || [ -s "$E2E_TMP/app.err" ]; then
    cat "$E2E_TMP/app.err"
    fail "exit status $status after $actions actions (seed $SEED)"
fi
echo "PASS: $actions random actions over ${SECONDS_TO_RUN}s, clean exit (seed $SEED)"
