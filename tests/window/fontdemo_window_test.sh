#!/bin/sh
# The showcase in a real window: scripts/demo (the README's command) builds and starts
# fontdemo on a private Xvfb server; after a second the window must show a full frame
# (many colours) with the title exactly as the committed frame has it; Escape, typed with
# xdotool, must end it with exit code 0.
#
#   fontdemo_window_test.sh PROJECT_ROOT XGRAB REGION_CHECK BUILD_DIR
#                                              exit 0 pass, 1 fail, 77 Xvfb or xdotool missing
set -u
. "$(dirname "$0")/../support/poll.sh"  # within SECONDS CONDITION
root=$1 xgrab=$2 check=$3 build=$4

for tool in Xvfb xdotool timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (the window test needs the xvfb and xdotool packages)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/gridfont-showcase.XXXXXX") || exit 1
xvfb_pid= demo_pid=
cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*"
    echo "--- scripts/demo output:"; tail -20 "$work/demo.log" 2>/dev/null
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within 5 '[ -s "$work/display" ]' || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset GRIDFONT_VIDEO GRIDFONT_KEYS GRIDFONT_SHOT GRIDFONT_SHOTS GRIDFONT_TIMEOUT

# The README's command; its build goes to a folder of this test's own.
(GRIDFONT_DEMO_BUILD="$build" "$root/scripts/demo" >"$work/demo.log" 2>&1; echo $? >"$work/rc") &
demo_pid=$!

# Building may take minutes on a fresh machine; the window must come after it.
"$xgrab" --wait 900 --size 1024x768 >/dev/null || fail "no 1024x768 gridfont window appeared"
sleep 1
"$xgrab" --png "$work/shot.png" || fail "cannot read the window"
"$check" "$work/shot.png" --colours 500 || fail "the window is blank or nearly so"
# The title and the background around it, as in the committed first frame.
"$check" "$work/shot.png" "$root/tests/golden/fontdemo_first.png" 110 18 260 21 ||
    fail "the title is not shown as it should be"

id=$("$xgrab" --id) || fail "cannot find the window's id"
# Escape is held across a whole pass: the program looks at it once per pass, at the end.
timeout 10 xdotool windowfocus "$id" || fail "cannot focus the window"
timeout 10 xdotool keydown Escape && sleep 0.2 && timeout 10 xdotool keyup Escape ||
    fail "xdotool could not type Escape"
within 10 '[ -f "$work/rc" ]' || fail "fontdemo did not end within 10 s of Escape"
[ "$(cat "$work/rc")" = 0 ] || fail "scripts/demo ended with exit code $(cat "$work/rc")"
demo_pid=
echo "PASS: the showcase ran in a window, showed its title and ended at Escape"
