#!/bin/bash
# memcheck on the real program under Xvfb, with the mouse moving over the
# rope (each position seen by a display pass), then a close request. Fails on any error whose first
# frame outside valgrind's own allocator lies in the program itself, and on a
# definite leak allocated from it. The graphics stack's own findings are not
# the project's and are only counted.
set -u
APP=$1
CLOSER=$2
HOLD_LIB=$3
# memcheck runs the program some 50 times slower: its window and frames come
# later.
E2E_WAIT=$((300 * ${STRANDIX_TIMEOUT_SCALE:-1}))
. "$(dirname "$0")/xvfb.sh"
command -v valgrind >/dev/null || fail "valgrind is not installed"

start_xvfb || fail "no X server"
log="$E2E_TMP/memcheck.log"
start_app valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --keep-debuginfo=yes --num-callers=30 --log-file="$log" "$APP"
find_window || { cat "$log"; fail "no window under valgrind"; }
for x in 300 400 500 400; do
    xdotool mousemove --sync $((100 + x)) 350
    wait_frames 2
done
close_app "$CLOSER"
status=$APP_STATUS

app_name=$(basename "$APP")
# One record per block of lines between blank "==PID== " lines.
read -r ours total < <(awk -v app="$app_name" '
    function finish() {
        if (first != "") {
            total++
            if (index(first, "/" app ")") || index(first, "(" app ")")) { ours++; print rec > "/dev/stderr" }
        }
        rec = ""; first = ""
    }
    /^==[0-9]+== *$/ { finish(); next }
    /^==[0-9]+==    (at|by) / {
        rec = rec $0 "\n"
        if (first == "" && $0 !~ /vgpreload|vg_replace/) first = $0
        next
    }
    /^==[0-9]+== [^ ]/ { rec = rec $0 "\n"; next }
    END { finish(); print ours + 0, total + 0 }
' "$log")
grep -E "ERROR SUMMARY|definitely lost:" "$log"
[ "$status" -eq 0 ] || fail "exit status $status under valgrind"
[ "$ours" -eq 0 ] || fail "$ours memcheck finding(s) in the program's own code"
echo "PASS: no memcheck finding in the program's code ($total in the graphics stack)"
