# Sourced after xvfb.sh by the picture tests. Needs PROBE (the e2e_probe tool)
# and a Strandix window at (100, 50), started with HOLD_LIB set so that its
# frames can be counted. Coordinates are window pixels from the
# top left, as the program sees them.

NOW="$E2E_TMP/now.png"

# Moves the pointer to window pixel (X, Y).
move() {
    xdotool mousemove --sync $(($1 + 100)) $(($2 + 50))
}

# A fresh screenshot of the window in $NOW.
snap() {
    shot "$NOW"
}

# "N CX CY DARKEST BRIGHTEST" for the pixels of CLASS in the box of
# half-size R around (X, Y) of $NOW.
around() {
    "$PROBE" count "$NOW" "$1" $(($2 - $4)) $(($3 - $4)) $(($2 + $4 + 1)) $(($3 + $4 + 1))
}

# Window pixel of a world point for the camera angles THETA PHI, rounded.
project() {
    "$PROBE" project "$@" | awk '{ printf "%d %d\n", $1 + 0.5, $2 + 0.5 }'
}

# True when A and B (numbers) are at most TOL apart.
close_to() {
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}

# poll FRAMES CHECK [ARGS...]: runs CHECK (a function that takes its own
# screenshot) until it succeeds; fails once the program has run FRAMES frames
# since the first try without success. The budget counts the program's
# frames, not seconds: a loaded machine slows the program and the screenshots
# alike, and the check still gets the frames it needs.
poll() {
    local budget=$1
    shift
    local end=$(($(frames_run) + budget))
    reset_progress
    until "$@"; do
        [ "$(frames_run)" -ge $end ] && return 1
        making_frames "checking $1"
    done
}

# With E2E_KEEP set, keeps the last screenshot under NAME for a look.
look() {
    [ -n "${E2E_KEEP:-}" ] && keep_shot "$1" >/dev/null
    return 0
}

# Keeps the last screenshot of a failed check for a look.
keep_shot() {
    local dir=${E2E_KEEP:-$PWD/e2e-shots}
    mkdir -p "$dir"
    cp "$NOW" "$dir/$1.png"
    echo "screenshot kept: $dir/$1.png"
}
