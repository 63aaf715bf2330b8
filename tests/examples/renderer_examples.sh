#!/bin/sh
# The renderer examples in real windows on a private Xvfb server: sdl_renderer with SDL's
# software renderer, opengl in a real OpenGL context on Mesa's llvmpipe (3.3 core, then
# once more asking for 2.1, the other shader and vertex path). Each example draws its
# scenes, reads its frame back and compares it with gridfont's own drawing of the same
# text (examples/frame_check.h); this script runs each from the examples folder and reads
# its exit code and its lines.
#
#   renderer_examples.sh ROOT LSAN_SUPPRESSIONS BUILD...
#                                    exit 0 pass, 1 fail, 77 Xvfb or timeout is not installed
#
# Every wait has a time limit, and Xvfb is stopped however the script ends.
set -u
root=$1 suppressions=$2
shift 2

for tool in Xvfb timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (the renderer examples run under the xvfb package's Xvfb)"
        exit 77
    fi
done
. "$root/tests/support/poll.sh"  # within SECONDS CONDITION

work=$(mktemp -d "${TMPDIR:-/tmp}/gridfont-renderers.XXXXXX") || exit 1
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! within 10 '[ -s "$work/display" ]'; then
    cat "$work/xvfb.log"
    echo "FAIL: Xvfb did not start within 10 s"
    exit 1
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY GRIDFONT_VIDEO GRIDFONT_KEYS GRIDFONT_SHOT GRIDFONT_SHOTS
# Mesa's software rasteriser, whatever the machine has, and SDL on X11. D-Bus's buffers,
# which SDL keeps to the end, are no leak of ours.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failures=0
# check BUILD VARIABLES NAME ARGS...: runs one example with the variables (words NAME=VALUE)
# and the arguments; it must end with 0 and have said how many pixels of each scene differ.
check() {
    dir=$1 variables=$2 name=$3
    shift 3
    what="$(basename "$dir")/$name${1:+ $*}"
    # shellcheck disable=SC2086 # the variables are a list of words
    (cd "$root/examples" && env $variables timeout 120 "$dir/$name" "$@") >"$work/log" 2>&1
    status=$?
    if [ "$status" = 0 ] && [ "$(grep -c 'pixels differ from gridfont' "$work/log")" = 3 ]; then
        echo "ok: $what:"
        sed 's/^/    /' "$work/log"
    else
        cat "$work/log"
        echo "FAIL: $what ended with exit code $status, not 0 with three matching scenes"
        failures=$((failures + 1))
    fi
}
# SDL's software renderer onto the window's own surface (no GL texture behind it). Under
# the sanitizers LeakSanitizer is off for opengl alone: Mesa's driver is unloaded when the
# context goes, after which its allocations cannot be told from ours (the same gridfont
# calls run with leak checks in sdl_renderer).
no_leak_check="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for build in "$@"; do
    check "$build" "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0" sdl_renderer
    check "$build" "$no_leak_check" opengl
    check "$build" "$no_leak_check" opengl --gl21
done
[ "$failures" = 0 ] || exit 1
