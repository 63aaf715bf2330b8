#!/bin/sh
# fontwiz on a real terminal: it runs in a detached tmux session of a fixed size, answers
# are typed into it with send-keys, and capture-pane shows what a user would see. Checks
# that the screen is cleared first, that questions and typed answers follow each other in
# order (one line per answer, so a comma does not start the next answer), and that the
# file written is the expected one byte for byte.
#
#   wizard_tmux_test.sh FONTWIZ      exit 0 pass, 1 fail, 77 tmux missing
#
# Every wait has a time limit, and the tmux server is stopped however the script ends.
set -u
wizard=$1
case $wizard in /*) ;; *) wizard=$(pwd)/$wizard ;; esac  # the pane runs elsewhere

for tool in tmux timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (the terminal test needs the tmux package)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/gridfont-wizard-tmux.XXXXXX") || exit 1
keep=0
# A private server: nothing of the user's tmux (sessions, configuration) is touched.
tm() { timeout 10 tmux -S "$work/tmux.sock" -f /dev/null "$@" </dev/null; }

cleanup() {
    tm kill-server >/dev/null 2>&1
    if [ "$keep" = 1 ]; then echo "(files kept in $work)"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

screen() { tm capture-pane -p -t wiz 2>/dev/null; }

# The visible screen without the blank rows below the last written one.
shown() { screen | awk '{ row[NR] = $0; if ($0 != "") last = NR } END { for (i = 1; i <= last; i++) print row[i] }'; }

fail() {
    echo "FAIL: $*"
    echo "--- screen:"; screen
    echo "--- fontwiz stderr:"; cat "$work/err" 2>/dev/null
    keep=1
    exit 1
}

. "$(dirname "$0")/../support/poll.sh"  # within SECONDS CONDITION

marker="printed before fontwiz"
printf '%s\n' "$wizard" >"$work/wizard-path"
# The pane shows a line, waits for the go-ahead, runs the wizard in the same terminal and
# keeps its exit status.
cat >"$work/pane.sh" <<PANE
printf '%s\n' '$marker'
n=0
while [ ! -e go ] && [ \$n -lt 100 ]; do sleep 0.1; n=\$((n + 1)); done
"\$(cat wizard-path)" 2>err
echo \$? >rc
PANE
tm new-session -d -s wiz -x 100 -y 50 -c "$work" "sh pane.sh" || fail "tmux could not start a session"
within 10 'screen | grep -qF "$marker"' || fail "the pane never showed '$marker'"
touch "$work/go"

# Question, then the answer typed to it; "-" marks a line the wizard only prints.
dialogue="Please enter the name of the font you wish to create.|example.ini
Please enter the name of the image you wish to use as a font.|font.png, not a second answer
Please enter the number of columns of characters in the image.|2
Please enter the number of rows of characters in the image.|1
There are 2 characters in total in your font.|-
Please enter a colour depth (default 32 bits)|32
Please enter the default drawing mode (pset, alpha, or trans):|
What is the ASCII value of the FIRST character (recommend 32 = space)?|65
Please enter the width (in pixels) of each character.|8 pixels
Please enter the height (in pixels) of each character.|10
Some fonts may have a grid you don't want included.|-
If not, enter 0 for the following two values.|-
How many pixels buffer between each character horizontally?|1
How many pixels buffer between each character vertically?|2
Perhaps the first character in your font does not start at (0,0).|-
What is the x of the leftmost edge of the grid? (0 is default)|0
What is the y of the topmost edge of the grid? (0 is default)|0"

first=$(printf '%s\n' "$dialogue" | head -n 1 | cut -d '|' -f 1)
within 10 'screen | grep -qF "$first"' || fail "the first question did not appear"
screen | grep -qF "$marker" && fail "the screen was not cleared: '$marker' is still shown"
[ "$(screen | head -n 1)" = "$first" ] || fail "the first question is not on the top line"
echo "ok: the screen was cleared and the first question is at the top"

: >"$work/expected-screen"
total=$(printf '%s\n' "$dialogue" | grep -c -v '|-$')
asked=0
printf '%s\n' "$dialogue" >"$work/dialogue"
while IFS='|' read -r line answer; do
    printf '%s\n' "$line" >>"$work/expected-screen"
    [ "$answer" = "-" ] && continue
    asked=$((asked + 1))
    # The wizard waits for this answer once its question is the last line written.
    within 10 '[ "$(shown | tail -n 1)" = "$line" ]' || fail "question $asked ('$line') did not come next"
    [ "$(shown)" = "$(cat "$work/expected-screen")" ] || {
        echo "--- expected screen:"; cat "$work/expected-screen"
        fail "the screen before answer $asked is not the dialogue so far"
    }
    [ -n "$answer" ] && { tm send-keys -t wiz -l "$answer" || fail "send-keys failed"; }
    tm send-keys -t wiz Enter || fail "send-keys failed"
    printf '%s\n' "$answer" >>"$work/expected-screen"
done <"$work/dialogue"
[ "$asked" = "$total" ] || fail "answered $asked of $total questions"
echo "ok: $asked questions came in order, each with its typed answer below it"

within 10 '[ -f "$work/rc" ]' || fail "fontwiz did not end within 10 s of the last answer"
status=$(cat "$work/rc")
[ "$status" = 0 ] || fail "fontwiz ended with status $status"
within 10 '! tm has-session -t wiz 2>/dev/null' || fail "the tmux session did not end"
[ -s "$work/err" ] && fail "fontwiz wrote to standard error"

printf "# Version:\r\n1\r\n\r\n# Font Image:\r\nfont.png\r\n\r\n# Format:\r\npng\r\n\r\n\
# Font colour depth:\r\n 32\r\n\r\n#Default drawing mode:\r\nAlpha\r\n\r\n\
#Default spacing:\r\n0\r\n\r\n# Number of characters in the font:\r\n2\r\n\r\n\
# Number of lines per character (always 4 when version is 0):\r\n4\r\n\r\n\
# The first character in the set (ASCII number - normally 32)\r\n65\r\n\r\n\r\n\
# Character #0 (= 'A'):  (x1, y1)-(x2, y2)=\r\n0\r\n0\r\n7\r\n9\r\n\r\n\
# Character #1 (= 'B'):  (x1, y1)-(x2, y2)=\r\n9\r\n0\r\n16\r\n9\r\n\r\n" >"$work/expected.ini"
[ -f "$work/example.ini" ] || fail "no example.ini was written"
cmp "$work/expected.ini" "$work/example.ini" || fail "example.ini differs from the expected bytes"
echo "PASS: fontwiz on a terminal wrote example.ini byte for byte"
