#!/bin/bash
# The real program in a real window: it opens "Strandix" at 800 x 600, keeps
# running, and a window manager's close request ends it with status 0.
set -u
APP=$1
CLOSER=$2
. "$(dirname "$0")/xvfb.sh"

start_xvfb || fail "no X server"
start_app "$APP"
find_window || fail "no window titled Strandix"

geometry=$(xdotool getwindowgeometry "$WINDOW")
echo "$geometry"
echo "$geometry" | grep -q 'Geometry: 800x600' || fail "window is not 800x600"

sleep 3
kill -0 "$APP_PID" 2>/dev/null || fail "program ended on its own"

close_app "$CLOSER" 10
status=$APP_STATUS
[ "$status" -eq 0 ] || { cat "$E2E_TMP/app.err"; fail "exit status $status"; }
echo "PASS: window shown, closed with status 0"
