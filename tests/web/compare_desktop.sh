#!/bin/bash
# The browser build against the desktop program under Xvfb: the same first
# view after the same number of frames, no input. Prints how far the two
# pictures are apart and keeps both in OUT_DIR.
# compare_desktop.sh APP HOLD_LIB BUILD_WEB_DIR OUT_DIR [FRAMES] [MAX_MEAN]
set -u
APP=$1
HOLD_LIB=$2
WEB=$3
OUT=$4
FRAMES=${5:-300}
MAX_MEAN=${6:-}
HERE=$(dirname "$0")
. "$HERE/../e2e/xvfb.sh"
. "$HERE/desktop_hold.sh"
mkdir -p "$OUT"

desktop_hold "$APP" "$HOLD_LIB" "$FRAMES"
shot "$OUT/desktop-$FRAMES.png"

node --experimental-websocket "$HERE/shot.mjs" "$WEB" "$FRAMES" "$OUT/browser-$FRAMES.png" ||
    fail "no browser picture"
echo "desktop: $OUT/desktop-$FRAMES.png"
echo "browser: $OUT/browser-$FRAMES.png"
node "$HERE/compare.mjs" "$OUT/desktop-$FRAMES.png" "$OUT/browser-$FRAMES.png" $MAX_MEAN
