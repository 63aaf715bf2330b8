#!/bin/sh
# The graphical programs in a stripped environment, as under `env -i` on a machine with no
# display: each must run headless with exactly one notice, end by itself with exit code 3
# and say why, and write GRIDFONT_SHOT on the way out; GRIDFONT_VIDEO=window must be
# refused with exit code 2.
# usage: no_display_test.sh BIN_DIR PROJECT_ROOT WORK_DIR
set -u
bin=$1
root=$2
work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0

notice='gridfont: no display can be opened (DISPLAY and WAYLAND_DISPLAY are unset); running headless (GRIDFONT_VIDEO=headless hides this notice)'
idle='gridfont: headless run stopped at 60.000 s of virtual time, 60 s after the last scripted event (GRIDFONT_KEYS can end it sooner, GRIDFONT_TIMEOUT sets another limit)'
waits='gridfont: headless run waits for a key at 0.000 s, and the key script has no more presses'

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# stripped DIR PROGRAM [NAME=VALUE...]: runs PROGRAM from DIR with nothing but PATH (and
# the sanitizers' settings: SDL's libraries keep memory LeakSanitizer would report) in its
# environment; stderr lands in $work/err.
stripped() {
    dir=$1 program=$2
    shift 2
    (cd "$dir" && env -i PATH=/usr/bin:/bin \
        ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
        ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} \
        "$@" timeout 300 "$program" </dev/null >"$work/out" 2>"$work/err")
}

# expect NAME CODE LINE...: the last run ended with CODE and printed exactly these lines.
expect() {
    name=$1 code=$2 got=$3
    shift 3
    [ "$got" -eq 124 ] && fail "$name: still running after 300 s" && return
    [ "$got" -eq "$code" ] || fail "$name: exit code $got, expected $code"
    printf '%s\n' "$@" >"$work/expected"
    cmp -s "$work/expected" "$work/err" || {
        fail "$name: stderr differs"
        echo "--- expected"; cat "$work/expected"; echo "--- got"; cat "$work/err"
    }
}

stripped "$root/data/showcase/demo" "$bin/fontdemo" GRIDFONT_SHOT="$work/fontdemo.png"
expect fontdemo 3 $? "$notice" "$idle"
stripped "$work" "$bin/hellofont" GRIDFONT_SHOT="$work/hellofont.png"
expect hellofont 3 $? "$notice" "$idle"
stripped "$work" "$bin/runtime_demo"
expect runtime_demo 3 $? "$notice" "$idle"
stripped "$work" "$bin/fonttest" GRIDFONT_SHOT="$work/fonttest.png"
expect fonttest 3 $? "$notice" "$waits"

# The screenshots written as the runs were stopped are PNG files.
for shot in fontdemo hellofont fonttest; do
    signature=$(od -An -tx1 -N8 "$work/$shot.png" 2>/dev/null | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "$shot: no PNG screenshot at $work/$shot.png"
done

# Asking for a window without a display is an error, not a silent headless run.
stripped "$work" "$bin/hellofont" GRIDFONT_VIDEO=window
expect "hellofont with GRIDFONT_VIDEO=window" 2 $? \
    'gridfont: GRIDFONT_VIDEO=window, but no window can be opened: there is no display (DISPLAY and WAYLAND_DISPLAY are unset)'

# An empty DISPLAY is no display either.
stripped "$work" "$bin/hellofont" DISPLAY= WAYLAND_DISPLAY= GRIDFONT_TIMEOUT=1
expect "hellofont with empty DISPLAY" 3 $? "$notice" 'gridfont: headless run stopped at GRIDFONT_TIMEOUT (1.000 s)'

# A display that is named but cannot be opened falls back too (SDL's own complaints may
# come first, and LeakSanitizer's list of suppressions after; its offscreen driver must
# not be taken for a display).
stripped "$work" "$bin/hellofont" DISPLAY=:65000 GRIDFONT_TIMEOUT=1
code=$?
[ "$code" -eq 3 ] || fail "hellofont with an unreachable DISPLAY: exit code $code, expected 3"
[ "$(grep -c '^gridfont: no display can be opened (.*); running headless' "$work/err")" -eq 1 ] ||
    { fail "hellofont with an unreachable DISPLAY: not one fall-back notice"; cat "$work/err"; }
grep -qx 'gridfont: headless run stopped at GRIDFONT_TIMEOUT (1.000 s)' "$work/err" ||
    { fail "hellofont with an unreachable DISPLAY: did not run headless"; cat "$work/err"; }

[ "$failures" -eq 0 ] && echo "all stripped-environment runs behaved"
[ "$failures" -eq 0 ]
