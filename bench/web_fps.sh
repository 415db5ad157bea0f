#!/bin/bash
# The page's frame beside the desktop program's, in one run: frames per
# second of the desktop program under Xvfb (Mesa's software GL) over FRAMES
# frames without input from the first view, then each page (NAME=BUILD_WEB_DIR)
# in headless Chromium and Firefox: draw calls, main-thread time and frames
# per second over the same frames, and the JavaScript heap over HEAP_FRAMES
# (default 10,000). One display pass and one simulation frame make a frame
# everywhere. scripts/web --fps runs it.
# web_fps.sh APP HOLD_LIB FRAMES NAME=BUILD_WEB_DIR...
set -u
APP=$1
HOLD_LIB=$2
FRAMES=$3
shift 3
HERE=$(dirname "$0")
. "$HERE/../tests/e2e/xvfb.sh"
. "$HERE/../tests/web/desktop_hold.sh"

# The held program sleeps from then on, out of the browsers' way.
desktop_hold "$APP" "$HOLD_LIB" "$FRAMES"
awk -v n="$FRAMES" -v s="$HELD_SECONDS" 'BEGIN { printf "desktop: %.1f frames per second\n", (n - 1) / s }'

for engine in chromium firefox; do
    STRANDIX_BROWSER=$engine node "$HERE/web_fps.mjs" --frames "$FRAMES" \
        --heap-frames "${HEAP_FRAMES:-10000}" "$@"
done
