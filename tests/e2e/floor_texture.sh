#!/bin/bash
# The real program in a real window, and its floor image. It opens "Strandix"
# at 800 x 600. Started in a folder holding the shipped tex_tile.png, the floor
# shows the tile repeated 4 x 4 (its 2 x 2 stone squares become an 8 x 8
# checker), tinted by the floor colour. Started in a folder without it, the
# floor has the plain colour (0.95, 1, 0.9). Either way the program runs on,
# prints nothing, and ends with status 0 when a window manager's close request
# comes.
set -u
APP=$1
CLOSER=$2
PROBE=$3
TILE=$4
HOLD_LIB=$5
. "$(dirname "$0")/xvfb.sh"

[ -f "$TILE" ] || fail "no shipped tile at $TILE"
start_xvfb || fail "no X server"

# Seen from the start-up camera, the floor covers x 111..688 and y 15..590 of
# the window. Probe the centre of each of the 8 x 8 checker cells.
FX=111
FY=15
FW=578
FH=576
points=()
for j in 0 1 2 3 4 5 6 7; do
    for i in 0 1 2 3 4 5 6 7; do
        points+=("$((FX + (2 * i + 1) * FW / 16)),$((FY + (2 * j + 1) * FH / 16))")
    done
done

# Classifies each probed centre, in probe order: "light" or "dark" for the
# tile's stone squares times the floor colour, "plain" for the floor colour
# alone, "other" for anything else (the rope and its shadow cover a few).
classify() {
    "$PROBE" pixels "$1" "${points[@]}" | awk '
        function near(v, lo, hi) { return v >= lo && v <= hi }
        near($1, 206, 222) && near($2, 202, 218) && near($3, 154, 170) { print "light"; next }
        near($1, 173, 188) && near($2, 162, 178) && near($3, 118, 134) { print "dark"; next }
        near($1, 240, 244) && near($2, 253, 255) && near($3, 228, 232) { print "plain"; next }
        { print "other" }'
}

# Runs the program in folder $1, screenshots it into $2 once it has drawn
# its first 60 frames (still running, held there), and closes it.
run_in() {
    local dir=$1 out=$2
    cd "$dir" || fail "no folder $dir"
    HOLD_FRAMES=60 start_app "$APP"
    cd - >/dev/null || fail "cannot return from $dir"
    find_window || fail "no window titled Strandix ($dir)"
    local geometry
    geometry=$(xdotool getwindowgeometry "$WINDOW")
    echo "$geometry" | grep -q 'Geometry: 800x600' || fail "window is not 800x600 ($dir): $geometry"
    hold_at 60
    shot "$out"
    close_app "$CLOSER"
    local status=$APP_STATUS
    [ "$status" -eq 0 ] || { cat "$E2E_TMP/app.err"; fail "exit status $status ($dir)"; }
    [ -s "$E2E_TMP/app.err" ] && { cat "$E2E_TMP/app.err"; fail "output on standard error ($dir)"; }
    return 0
}

mkdir "$E2E_TMP/with" "$E2E_TMP/without"
cp "$TILE" "$E2E_TMP/with/tex_tile.png"

run_in "$E2E_TMP/with" "$E2E_TMP/with.png"
kinds=($(classify "$E2E_TMP/with.png"))
[ ${#kinds[@]} -eq 64 ] || fail "probed ${#kinds[@]} of 64 points"
matching=0
plain=0
for j in 0 1 2 3 4 5 6 7; do
    for i in 0 1 2 3 4 5 6 7; do
        # The top-left cell is a dark square: s runs from 4 at the left edge
        # down to 0, and the tile's right half of its top row is dark.
        want=light
        [ $(((i + j) % 2)) -eq 0 ] && want=dark
        kind=${kinds[j * 8 + i]}
        [ "$kind" = "$want" ] && matching=$((matching + 1))
        [ "$kind" = plain ] && plain=$((plain + 1))
    done
done
echo "with tex_tile.png: $matching of 64 cells show the checker, $plain plain"
[ $plain -eq 0 ] || fail "floor shows its plain colour with the tile present"
[ $matching -ge 48 ] || fail "floor does not show the tile 4 x 4 ($matching of 64 cells)"

run_in "$E2E_TMP/without" "$E2E_TMP/without.png"
kinds=($(classify "$E2E_TMP/without.png"))
plain=0
textured=0
for kind in "${kinds[@]}"; do
    [ "$kind" = plain ] && plain=$((plain + 1))
    [ "$kind" = light ] || [ "$kind" = dark ] && textured=$((textured + 1))
done
echo "without tex_tile.png: $plain of 64 cells plain, $textured textured"
[ $textured -eq 0 ] || fail "floor shows an image without tex_tile.png"
[ $plain -ge 48 ] || fail "floor is not its plain colour ($plain of 64 cells)"
# The plain floor ends where the floor does: the clear colour lies just outside.
edges=($("$PROBE" pixels "$E2E_TMP/without.png" "$((FX - 3)),300" "$((FX + 3)),300" \
    "$((FX + FW + 2)),300" "400,$((FY - 3))"))
[ "${edges[*]}" = "242 254 255 242 255 230 242 254 255 242 254 255" ] ||
    fail "floor edges not where expected: ${edges[*]}"

echo "PASS: tiled floor with the shipped image, plain floor without it"
