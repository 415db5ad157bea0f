#!/bin/bash
# Frames per second of the same run, N frames without input from the first
# view: the desktop program under Xvfb (Mesa's software GL), and the browser
# build in headless Chromium (software WebGL). One display pass and one
# simulation frame make a frame in both. scripts/web --fps runs it.
# web_fps.sh APP HOLD_LIB BUILD_WEB_DIR [N]
set -u
APP=$1
HOLD_LIB=$2
WEB=$3
FRAMES=${4:-600}
HERE=$(dirname "$0")
. "$HERE/../tests/e2e/xvfb.sh"
. "$HERE/../tests/web/desktop_hold.sh"

desktop_hold "$APP" "$HOLD_LIB" "$FRAMES"
awk -v n="$FRAMES" -v s="$HELD_SECONDS" 'BEGIN { printf "desktop: %.1f frames per second\n", (n - 1) / s }'

node "$HERE/web_fps.mjs" "$WEB" "$FRAMES"

