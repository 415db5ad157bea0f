# Sourced by the end-to-end tests: starts a private Xvfb on a free display,
# exports DISPLAY, and tears everything down on exit. Every wait here is for
# an event (the server's display number, the window mapped, a frame reached,
# the program's exit), and bounded so that a failing test ends within a
# minute: an event gets E2E_WAIT seconds past the one before it (60 times
# STRANDIX_TIMEOUT_SCALE; a run under valgrind sets more), and a wait for
# frames fails once the program's frame count stands still that long. A
# loaded machine makes the program's frames slower, and the waits with them.
# Functions: start_xvfb, start_app BIN [ARGS...], find_window, shot FILE,
# frames_run, wait_frames N, hold_at N, go_on N, close_app CLOSER, fail
set -u
E2E_WAIT=${E2E_WAIT:-$((60 * ${STRANDIX_TIMEOUT_SCALE:-1}))}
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

# start_xvfb [WIDTHxHEIGHTxDEPTH]: returns once the server is ready, which it
# says by writing its display number into a pipe.
start_xvfb() {
    local fifo="$E2E_TMP/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
    E2E_PIDS+=($!)
    local display=""
    read -r -t "$E2E_WAIT" display <"$fifo"
    rm -f "$fifo"
    [ -n "$display" ] || { echo "Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; return 1; }
    export DISPLAY=":$display"
}

# start_app BIN [ARGS...]: starts the program in the background; APP_PID
# holds its pid. A sanitizer build names its runtime wrapper in
# STRANDIX_APP_WRAPPER. With HOLD_LIB set (the hold_frames library) the
# program runs with it preloaded: it reports its frames in HOLD_DIR and holds
# at the frames listed in HOLD_FRAMES.
start_app() {
    local env=()
    if [ -n "${HOLD_LIB:-}" ]; then
        HOLD_DIR=$(mktemp -d "$E2E_TMP/frames.XXXXXX")
        env=("LD_PRELOAD=$HOLD_LIB${LD_PRELOAD:+:$LD_PRELOAD}" "STRANDIX_HOLD_DIR=$HOLD_DIR"
            "STRANDIX_HOLD_FRAMES=${HOLD_FRAMES:-}")
    fi
    env "${env[@]}" ${STRANDIX_APP_WRAPPER:-} "$@" 2>"$E2E_TMP/app.err" &
    APP_PID=$!
    E2E_PIDS+=($APP_PID)
}

# Fails, showing what the program said, when it is no longer running.
app_alive() {
    kill -0 "$APP_PID" 2>/dev/null && return 0
    cat "$E2E_TMP/app.err"
    fail "program ended (while ${1:-running})"
}

# Waits for the Strandix window to be mapped; WINDOW holds its id. Returns
# false if the program ends first or no window comes in E2E_WAIT seconds.
find_window() {
    timeout "$E2E_WAIT" xdotool search --sync --onlyvisible --name '^Strandix$' \
        >"$E2E_TMP/window" 2>/dev/null &
    local finder=$!
    E2E_PIDS+=($finder)
    wait -n "$finder" "$APP_PID"
    if kill -0 "$finder" 2>/dev/null; then
        cat "$E2E_TMP/app.err"
        return 1
    fi
    [ -s "$E2E_TMP/window" ] || echo "no window in $E2E_WAIT s"
    WINDOW=$(head -n1 "$E2E_TMP/window")
    [ -n "$WINDOW" ]
}

# Screenshot of the window's 800 x 600 area at (100, 50) of the screen.
shot() {
    timeout "$E2E_WAIT" import -window root "$E2E_TMP/root.png" || fail "no screenshot in $E2E_WAIT s"
    /usr/bin/convert "$E2E_TMP/root.png" -crop 800x600+100+50 +repage "$1"
}

# The number of frames (idle calls) the program has run so far.
frames_run() {
    cat "$HOLD_DIR/frame" 2>/dev/null || echo 0
}

# making_frames WHAT: fails when the program has ended, or when its frame
# count has stood still for E2E_WAIT seconds (over the calls of one wait;
# reset_progress starts a wait).
reset_progress() {
    PROGRESS_FRAME=-1
}
making_frames() {
    app_alive "$1"
    local now
    now=$(frames_run)
    if [ "$now" != "$PROGRESS_FRAME" ]; then
        PROGRESS_FRAME=$now
        PROGRESS_SINCE=$SECONDS
    elif [ $((SECONDS - PROGRESS_SINCE)) -ge "$E2E_WAIT" ]; then
        fail "no new frame for $E2E_WAIT s at frame $now ($1)"
    fi
}

# Waits until the program has run N more frames: after an input event, two
# frames mean a display pass has seen it.
wait_frames() {
    local until_frame=$(($(frames_run) + $1))
    reset_progress
    while [ "$(frames_run)" -lt "$until_frame" ]; do
        making_frames "waiting for frame $until_frame"
        sleep 0.02
    done
}

# hold_at N: waits until the program holds at frame N (one of HOLD_FRAMES)
# with that frame on the screen; fails when it runs past N. go_on N lets it
# run on.
hold_at() {
    reset_progress
    until [ -e "$HOLD_DIR/held-$1" ]; do
        [ "$(frames_run)" -le "$1" ] || fail "the program ran past frame $1 without holding there"
        making_frames "waiting to hold at frame $1"
        sleep 0.05
    done
}
go_on() {
    : >"$HOLD_DIR/go-$1"
}

# close_app CLOSER: asks the window to close as a window manager does and
# waits for the program to end; its exit status goes to APP_STATUS.
close_app() {
    "$1" "$WINDOW" || fail "could not send the close request"
    local began=$SECONDS
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ $((SECONDS - began)) -lt "$E2E_WAIT" ] || fail "the program did not end $E2E_WAIT s after the close request"
        sleep 0.05
    done
    wait "$APP_PID"
    APP_STATUS=$?
}

fail() {
    echo "FAIL: $*"
    exit 1
}
