#!/bin/bash
# The picture of the real program under Xvfb, read from screenshots: the clear
# colour around the floor, the floor, the lit tube, its shadow, the red end
# markers and the green cursor dot. Colours are checked by class and region
# with tolerances; the first view looks from almost straight above. The
# shadow is checked against where the light puts it, at two of the light's
# positions: the program is held at two frames for that.
set -u
APP=$1
PROBE=$2
HOLD_LIB=$3
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/picture_lib.sh"

check() {
    local what=$1
    shift
    if poll 300 "$@"; then
        look "picture-$(echo "$what" | tr -c 'a-z0-9\n' '-')"
        echo "ok: $what"
    else
        keep_shot "picture-$(echo "$what" | tr -c 'a-z0-9\n' '-')"
        fail "$what"
    fi
}

# The light circles 0.01 radian a frame: at frame 150 it stands beyond the
# floor's near edge (+z), at frame 300 beyond its left edge (-x).
SHADOW_FRAMES="150 300"
start_xvfb || fail "no X server"
xdotool mousemove 0 0 # off the window until the held pictures are taken
HOLD_FRAMES=$SHADOW_FRAMES start_app "$APP"
find_window || fail "no window titled Strandix"

THETA=0
PHI=0.01
read -r ax0 ay0 <<<"$(project $THETA $PHI -12.8 0 -5)" # anchor of node 0
read -r ax1 ay1 <<<"$(project $THETA $PHI 12.6 0 5)"   # anchor of node 127
corners=()
for c in "40 -40" "-40 -40" "-40 40" "40 40"; do
    read -r x z <<<"$c"
    corners+=("$(project $THETA $PHI "$x" -20.58 "$z") $x $z")
done

# The shadow: in each held picture, floor that the expected shadow of that
# frame covers, and the other's does not, shows at half its brightness; away
# from both shadows and both ropes nothing differs between the pictures.
read -r frame_a frame_b <<<"$SHADOW_FRAMES"
for f in $frame_a $frame_b; do
    hold_at "$f"
    shot "$E2E_TMP/held-$f.png"
    go_on "$f"
done
read -r only_a halved_a only_b halved_b differing <<<"$("$PROBE" shadow $THETA $PHI \
    "$E2E_TMP/held-$frame_a.png" "$frame_a" "$E2E_TMP/held-$frame_b.png" "$frame_b")"
echo "shadow at frame $frame_a: $halved_a of $only_a pixels halved;" \
    "at frame $frame_b: $halved_b of $only_b; elsewhere $differing pixels differ"
shadow_where_the_light_puts_it() {
    [ "$only_a" -ge 1000 ] && [ "$only_b" -ge 1000 ] &&
        [ $((halved_a * 100)) -ge $((only_a * 97)) ] &&
        [ $((halved_b * 100)) -ge $((only_b * 97)) ] && [ "$differing" -le 20 ]
}
if ! shadow_where_the_light_puts_it; then
    for f in $frame_a $frame_b; do
        NOW="$E2E_TMP/held-$f.png" keep_shot "picture-shadow-$f"
    done
    fail "shadow not where the light puts it"
fi
for f in $frame_a $frame_b; do NOW="$E2E_TMP/held-$f.png" look "picture-shadow-$f"; done
echo "ok: shadow where the light puts it at frames $frame_a and $frame_b"

move 750 100 # over the right margin

# Mostly clear colour left, right, above and below the floor; a shadow
# reaching past the floor's edge may cover a little of it.
margins_clear() {
    snap
    local box n
    for box in "0 0 104 600" "696 0 800 600" "0 0 800 9" "0 597 800 600"; do
        read -r x0 y0 x1 y1 <<<"$box"
        n=$("$PROBE" count "$NOW" clear "$x0" "$y0" "$x1" "$y1" | cut -d' ' -f1)
        [ $((n * 10)) -ge $(((x1 - x0) * (y1 - y0) * 9)) ] || return 1
    done
}
check "clear colour at the window's margins" margins_clear

# Inside each corner of the floor: no clear colour and the floor's green-over-
# blue hue (plain or textured, lit or shadowed); just outside: clear colour.
floor_at_corners() {
    snap
    local c px py x z sx sz r g b
    for c in "${corners[@]}"; do
        read -r px py x z <<<"$c"
        sx=$((x > 0 ? -1 : 1)) # toward the floor's middle on screen: x right, z down
        sz=$((z > 0 ? -1 : 1))
        read -r n _ <<<"$(around clear $((px + 8 * sx)) $((py + 8 * sz)) 3)"
        [ "$n" -eq 0 ] || return 1
        read -r r g b <<<"$("$PROBE" pixel "$NOW" $((px + 8 * sx)) $((py + 8 * sz)))"
        [ "$g" -gt $((b + 10)) ] && [ "$r" -gt 100 ] || return 1
        read -r n _ <<<"$(around clear $((px - 6 * sx)) $((py - 6 * sz)) 1)"
        [ "$n" -ge 7 ] || return 1
    done
}
check "floor spans its projected corners" floor_at_corners

# The tube: plenty of pixels in the lit tube's colours, shaded across.
lit_tube() {
    snap
    read -r n _ _ dark bright <<<"$("$PROBE" count "$NOW" tube 0 0 800 600)"
    [ "$n" -ge 800 ] && [ $((bright - dark)) -ge 60 ]
}
check "lit tube" lit_tube

# A red dot on each pinned end, centred on its anchor.
red_markers() {
    snap
    local m x y n cx cy
    for m in "$ax0 $ay0" "$ax1 $ay1"; do
        read -r x y <<<"$m"
        read -r n cx cy _ <<<"$(around red "$x" "$y" 8)"
        [ "$n" -ge 8 ] && close_to "$cx" "$x" 2 && close_to "$cy" "$y" 2 || return 1
    done
}
check "red end markers on the anchors" red_markers

# The green dot sits where the pointer is, over the margin and over the floor.
green_dot_at() {
    snap
    read -r n cx cy _ <<<"$(around green "$1" "$2" 8)"
    [ "$n" -ge 8 ] && close_to "$cx" "$1" 1.5 && close_to "$cy" "$2" 1.5
}
check "green cursor dot at the pointer over the margin" green_dot_at 750 100
move 180 480
check "green cursor dot at the pointer over the floor" green_dot_at 180 480

app_alive "the checks ran"
echo "PASS: clear margins, floor, lit tube, shadow, end markers, cursor dot"
