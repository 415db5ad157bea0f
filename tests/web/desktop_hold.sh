# Sourced after tests/e2e/xvfb.sh: runs the desktop program in a fresh Xvfb,
# with the pointer away from its window as in a browser where it never moved,
# until it holds at frame FRAMES (tests/web/hold_frames.cpp).
# desktop_hold APP HOLD_LIB FRAMES: sets HELD_SECONDS, the time its frames took.
desktop_hold() {
    start_xvfb || fail "no X server"
    xdotool mousemove 0 0
    LD_PRELOAD=$2 STRANDIX_HOLD_FRAME=$3 start_app "$1"
    find_window || fail "no window titled Strandix"
    for _ in $(seq 1 1200); do
        grep -q held "$E2E_TMP/app.err" && break
        sleep 0.1
    done
    HELD_SECONDS=$(sed -n 's/^held after \([0-9.]*\) s$/\1/p' "$E2E_TMP/app.err")
    [ -n "$HELD_SECONDS" ] || fail "the desktop program did not reach frame $3"
}
