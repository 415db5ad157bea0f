# Sourced after tests/e2e/xvfb.sh: runs the desktop program in a fresh Xvfb,
# with the pointer away from its window as in a browser where it never moved,
# until it holds at frame FRAMES with that frame on the screen
# (tests/e2e/hold_frames.cpp).
# desktop_hold APP HOLD_LIB FRAMES: sets HELD_SECONDS, the time its frames took.
desktop_hold() {
    start_xvfb || fail "no X server"
    xdotool mousemove 0 0
    HOLD_LIB=$2 HOLD_FRAMES=$3 start_app "$1"
    find_window || fail "no window titled Strandix"
    hold_at "$3"
    HELD_SECONDS=$(cat "$HOLD_DIR/held-$3")
    [ -n "$HELD_SECONDS" ] || fail "the desktop program did not say how long frame $3 took"
}
