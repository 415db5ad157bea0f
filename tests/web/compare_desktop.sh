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
# The held frame does not change: until the X server shows it, the screen
# reads as one colour (seen once, black, with the machine loaded). Taken
# until it shows, within the tests' bound.
began=$SECONDS
until shot "$OUT/desktop-$FRAMES.png"
    [ "$(convert "$OUT/desktop-$FRAMES.png" -format '%[fx:standard_deviation > 0.001]' info:)" = 1 ]; do
    [ $((SECONDS - began)) -lt "$E2E_WAIT" ] || fail "the desktop picture stayed one colour for $E2E_WAIT s"
done

node --experimental-websocket "$HERE/shot.mjs" "$WEB" "$FRAMES" "$OUT/browser-$FRAMES.png" ||
    fail "no browser picture"
echo "desktop: $OUT/desktop-$FRAMES.png"
echo "browser: $OUT/browser-$FRAMES.png"
node "$HERE/compare.mjs" "$OUT/desktop-$FRAMES.png" "$OUT/browser-$FRAMES.png" $MAX_MEAN
