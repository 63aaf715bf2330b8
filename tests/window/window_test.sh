#!/bin/sh
# The real-window test: window_probe runs in an SDL window on a private Xvfb server, xgrab
# reads the window back and xdotool types at it. The probe reports each stage on stdout
# (see window_probe.cpp); this script follows that transcript line by line and checks
# the window's pixels, exactly, at each stage.
#
#   window_test.sh PROBE XGRAB DEPTH      exit 0 pass, 1 fail, 77 Xvfb or xdotool missing
#
# Every wait has a time limit, and Xvfb and the probe are stopped however the script ends.
set -u
probe=$1 xgrab=$2 depth=$3

for tool in Xvfb xdotool timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (the window test needs the xvfb and xdotool packages)"
        exit 77
    fi
done

# What the probe draws, as the display must show it at each depth (see window_probe.cpp).
case $depth in
    32) first=ff0000 second=00ff00 third=123456 white=ffffff yellow=ffff00 ;;
    16) first=ff0000 second=848284 third=103452 white=ffffff yellow=ffff00 ;;
    8) first=c83214 second=14c832 third=3214c8 white=ffffff yellow=ffff55 ;;
    *) echo "FAIL: unknown depth '$depth'"; exit 1 ;;
esac
black=000000
# The first square's edges pin the window to the page pixel for pixel; the other squares'
# centres and three background points check the colours.
squares="--expect 50,50,$first --expect 149,149,$first --expect 100,100,$first
         --expect 49,100,$black --expect 150,100,$black --expect 100,49,$black
         --expect 100,150,$black --expect 250,100,$second --expect 400,100,$third
         --expect 0,0,$black --expect 799,599,$black --expect 400,300,$black"

work=$(mktemp -d "${TMPDIR:-/tmp}/gridfont-window.XXXXXX") || exit 1
xvfb_pid=
keep=0
lines=0

cleanup() {
    if [ -s "$work/pid" ] && [ ! -f "$work/rc" ]; then kill "$(cat "$work/pid")" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid"; fi
    if [ "$keep" = 1 ]; then echo "(screenshots and logs kept in $work)"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL (depth $depth): $*"
    echo "--- probe stdout:"; cat "$work/out" 2>/dev/null
    echo "--- probe stderr:"; cat "$work/err" 2>/dev/null
    keep=1
    exit 1
}

. "$(dirname "$0")/../support/poll.sh"  # within SECONDS CONDITION

# The probe's next stdout line must be $1.
await_line() {
    lines=$((lines + 1))
    if ! within 10 '[ "$(wc -l <"$work/out")" -ge $lines ] || [ -f "$work/rc" ]'; then
        fail "probe printed nothing within 10 s; expected '$1'"
    fi
    got=$(sed -n "${lines}p" "$work/out")
    if [ -z "$got" ] && [ -f "$work/rc" ]; then
        fail "probe ended (status $(cat "$work/rc")) before printing '$1'"
    fi
    [ "$got" = "$1" ] || fail "probe printed '$got', expected '$1'"
}

# check NAME XGRAB-ARGS...: one screenshot, kept as NAME.png, held to the expectations.
check() {
    name=$1
    shift
    timeout 20 "$xgrab" --size 800x600 --png "$work/$name.png" "$@" ||
        fail "the window is wrong $name"
    echo "ok: the window is right $name"
}

key() { timeout 10 xdotool "$@" || fail "xdotool $* failed"; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! within 10 '[ -s "$work/display" ]'; then
    cat "$work/xvfb.log"
    fail "Xvfb did not start within 10 s"
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY
echo "Xvfb is on display $DISPLAY"

# The subshell keeps the probe's pid and exit status where the checks can see them.
(
    GRIDFONT_VIDEO=window SDL_VIDEODRIVER=x11 "$probe" "$depth" >"$work/out" 2>"$work/err" &
    echo $! >"$work/pid"
    wait $!
    echo $? >"$work/rc"
) &
within 5 '[ -s "$work/pid" ]' || fail "the probe did not start"

await_line waiting
window=$(timeout 20 "$xgrab" --wait 10 --id) || fail "no window named gridfont was mapped"
check "when first shown" $squares
key windowfocus "$window"

# The close button ends the wait for a key, and nothing more: the program and its
# window carry on.
timeout 10 "$xgrab" --close || fail "cannot send the close request"
await_line "wait ended"
sleep 0.3
[ -f "$work/rc" ] && fail "the close button ended the program (status $(cat "$work/rc"))"
check "after the close button" $squares

# A held key is one press: its auto-repeats (Xvfb starts them after 660 ms) must not end
# the next wait. Tab and Return rather than Space: the next stage spins until Space is held.
key keydown Tab
await_line "wait ended"
sleep 1.5
key keyup Tab
sleep 0.2
[ "$(wc -l <"$work/out")" -eq $lines ] || fail "the auto-repeats of a held key ended a wait"
key key Return
await_line "wait ended"

# A frame drawn under a screen lock must stay off the display while the probe spins.
await_line locked
sleep 0.3
check "while the screen is locked" $squares --expect 550,100,$black
key keydown space
await_line keys
await_line "down 57"
key keyup space
await_line "up 57"
# The unlock showed the white square; the yellow one was drawn after it and only key
# polls have happened since.
check "after the unlock" $squares --expect 550,100,$white --expect 700,100,$yellow

# Keys as set-1 scan codes, the extended ones sharing their plain twins' codes. The right
# Ctrl, Shift and Alt go by their keycodes in Xvfb's keymap (105, 62, 108): by keysym,
# xdotool holds the left one down with them, which would hide a wrong right-hand code.
for pair in a:30 Return:28 KP_Enter:28 BackSpace:14 Tab:15 Control_L:29 105:29 \
    Shift_L:42 62:54 Alt_L:56 108:56 F1:59 F10:68 F11:87 F12:88 minus:12 grave:41 \
    Up:72 KP_Up:72 Home:71 Prior:73 Left:75 Right:77 End:79 Down:80 Next:81 \
    Insert:82 Delete:83 KP_Insert:82 KP_Delete:83 KP_Divide:53 KP_Multiply:55 \
    KP_Subtract:74 KP_Add:78 Escape:1; do
    keyname=${pair%%:*} scan=${pair##*:}
    key keydown "$keyname"
    await_line "down $scan"
    key keyup "$keyname"
    await_line "up $scan"
done
echo "ok: $(($lines - 8)) key transitions arrived as the right scan codes"

within 10 '[ -f "$work/rc" ]' || fail "the probe did not end within 10 s of Escape"
status=$(cat "$work/rc")
[ "$status" = 0 ] || fail "the probe ended with status $status"
echo "PASS (depth $depth)"
