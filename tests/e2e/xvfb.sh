# Sourced by the end-to-end tests: starts a private Xvfb on a free display,
# exports DISPLAY, and tears everything down on exit.
# Functions: start_xvfb, start_app BIN [ARGS...], find_window, shot FILE, close_app CLOSER SECONDS
set -u
E2E_PIDS=()
E2E_TMP=$(mktemp -d)

e2e_cleanup() {
    # Newest first: programs end before the X server they draw on.
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null || true
        wait "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# start_xvfb [WIDTHxHEIGHTxDEPTH]
start_xvfb() {
    local fifo="$E2E_TMP/displayfd"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
    E2E_PIDS+=($!)
    local n=0
    while [ ! -s "$fifo" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
    [ -s "$fifo" ] || { echo "Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n1 "$fifo")"
}

# Starts the program in the background; APP_PID holds its pid. A sanitizer
# build names its runtime wrapper in STRANDIX_APP_WRAPPER.
start_app() {
    ${STRANDIX_APP_WRAPPER:-} "$@" 2>"$E2E_TMP/app.err" &
    APP_PID=$!
    E2E_PIDS+=($APP_PID)
}

# Waits for the Strandix window; WINDOW holds its id.
find_window() {
    WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^Strandix$' | head -n1)
    [ -n "$WINDOW" ]
}

# Screenshot of the window's 800 x 600 area at (100, 50) of the screen.
shot() {
    import -window root "$E2E_TMP/root.png"
    /usr/bin/convert "$E2E_TMP/root.png" -crop 800x600+100+50 +repage "$1"
}

# close_app CLOSER SECONDS: asks the window to close as a window manager does
# and waits for the program to end; its exit status goes to APP_STATUS.
close_app() {
    "$1" "$WINDOW" || fail "could not send the close request"
    local tenths=$(($2 * 10)) n
    for ((n = 0; n < tenths; n++)); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "program did not end after the close request"
    wait "$APP_PID"
    APP_STATUS=$?
}

fail() {
    echo "FAIL: $*"
    exit 1
}
