#!/bin/sh
# The library as its users get it, from the install to the pixels:
#   1. the libraries and the four tools (fontbake, fontconv, fontlint, fontwiz), built in
#      Release without sanitizers (a user's build) and with the programs and the other
#      tools off, are installed into a scratch prefix; only include/gridfont, lib/ and its
#      package files and those four in bin/ may appear there; each installed tool answers
#      --help and does one small real job from the prefix;
#   2. every installed header compiles on its own, against the prefix alone, with
#      -Wall -Wextra -Werror, and none includes an internal (detail/) header;
#   3. the examples build against the prefix twice: through the CMake package
#      (examples/CMakeLists.txt, which both READMEs show verbatim) and through pkg-config
#      (examples/build-with-pkg-config.sh);
#   4. a consumer of the font library without PNG support (CMake package and pkg-config)
#      is told that a PNG font cannot load (PngUnsupported, a description naming PNG);
#   5. a project that adds gridfont with add_subdirectory builds only its libraries,
#      installs nothing of it, and links the same target names;
#   6. every example of every build (and of the calling build) runs headless and its
#      screenshots match the committed pictures in tests/golden/ exactly; pixel_buffer,
#      which draws into a vector of its own and writes the PNG itself, too;
#   7. the renderer examples (sdl_renderer with SDL's software renderer, opengl on Mesa's
#      llvmpipe) run in windows on a private Xvfb server (renderer_examples.sh) and each
#      must find its frames read back equal to gridfont's own drawing.
#
#   examples_test.sh ROOT WORK GOLDEN_COMPARE CC CXX WINDOW IN_TREE    exit 0 pass, 1 fail
#
# IN_TREE holds the examples as the calling build made them (under the sanitizers in
# scripts/test); they are held to the same pictures.
set -u
root=$1 work=$2 compare=$3 cc=$4 cxx=$5 window=$6 in_tree=$7
mkdir -p "$work" || exit 1
work=$(cd "$work" && pwd)
prefix=$work/prefix
log=$work/log
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# step WHAT COMMAND...: runs a build step quietly; on failure shows its output and stops.
step() {
    what=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -40 "$log"
        echo "FAIL: $what"
        exit 1
    fi
    echo "ok: $what"
}

# 1. Build and install the libraries. The build folder is kept, so a rerun is quick; the
# prefix is made afresh, so nothing stale can hide a missing install rule.
step "configure the libraries and the installed tools" cmake -S "$root" -B "$work/libraries" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DGRIDFONT_WINDOW="$window" -DGRIDFONT_TESTS=OFF -DGRIDFONT_BENCH=OFF \
    -DGRIDFONT_PROGRAMS=OFF -DGRIDFONT_TOOLS=OFF -DGRIDFONT_INSTALL=ON -DGRIDFONT_INSTALL_TOOLS=ON
step "build the libraries and the installed tools" cmake --build "$work/libraries"
rm -rf "$prefix"
step "install into $prefix" cmake --install "$work/libraries" --prefix "$prefix"
unexpected=$(cd "$prefix" && find . -type f | grep -v -e '^\./include/gridfont/[a-z_]*\.h$' \
    -e '^\./lib/libgridfont_[a-z_]*\.a$' -e '^\./lib/cmake/gridfont/gridfont[A-Za-z-]*\.cmake$' \
    -e '^\./lib/pkgconfig/gridfont[a-z-]*\.pc$' -e '^\./bin/font\(bake\|conv\|lint\|wiz\)$')
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"
for library in runtime png description fontlib fontlib_png layout layout_png; do
    [ -f "$prefix/lib/libgridfont_$library.a" ] || fail "libgridfont_$library.a is not installed"
done

# The installed tools, run from the prefix in a folder of their own (nothing of the build
# tree beside them): --help, then one small job each.
tools=$work/tools
rm -rf "$tools"
mkdir -p "$tools"
# tool_job WHAT COMMAND...: runs a tool's job in $tools; exit 0 passes.
tool_job() {
    what=$1
    shift
    if (cd "$tools" && "$@") >"$log" 2>&1; then
        echo "ok: installed $what"
    else
        cat "$log"
        fail "installed $what"
    fi
}
for tool in fontbake fontconv fontlint fontwiz; do
    if [ ! -x "$prefix/bin/$tool" ]; then
        fail "$tool is not installed in $prefix/bin"
    elif "$prefix/bin/$tool" --help >"$log" 2>&1 && grep -q "$tool" "$log"; then
        echo "ok: installed $tool --help"
    else
        cat "$log"
        fail "installed $tool --help did not exit 0 with a text naming it"
    fi
done
# fontwiz finds the grid of the font test program's sheet, and Enter for every answer
# writes that sheet's committed description.
cp "$root/data/fonttest/testfont.bmp" "$tools/"
tool_job "fontwiz --detect writes the committed description" sh -c \
    "printf '\n\n\n\n\n\n\n\n\n\n\n\n\n' | '$prefix/bin/fontwiz' --detect testfont.bmp >/dev/null &&
     cmp testfont.ini '$root/data/fonttest/testfont.ini'"
# fontlint checks what fontwiz wrote; fontconv writes it as BDF, which fontlint reads too.
tool_job "fontlint on the written description" "$prefix/bin/fontlint" testfont.ini
tool_job "fontconv --bdf" "$prefix/bin/fontconv" testfont.ini --bdf testfont.bdf
tool_job "fontlint on fontconv's BDF" "$prefix/bin/fontlint" testfont.bdf
# fontbake needs a TrueType font: Debian's fonts-dejavu-core, which scripts/test installs.
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ -f "$dejavu" ]; then
    tool_job "fontbake of six characters" "$prefix/bin/fontbake" --size 12 --first 65 --last 70 "$dejavu" baked
    tool_job "fontlint on fontbake's font" "$prefix/bin/fontlint" baked.ini
else
    echo "skipped: installed fontbake's job: $dejavu is absent (Debian package fonts-dejavu-core)"
fi
# GRIDFONT_INSTALL_TOOLS=OFF leaves them out (the same build, configured again; a rerun
# of this script turns it back on above).
step "configure without the installed tools" cmake "$work/libraries" -DGRIDFONT_INSTALL_TOOLS=OFF
rm -rf "$work/prefix-without-tools"
step "install without the installed tools" cmake --install "$work/libraries" --prefix "$work/prefix-without-tools"
without=$work/prefix-without-tools
[ ! -e "$without/bin" ] || fail "GRIDFONT_INSTALL_TOOLS=OFF still installs $(ls "$without/bin")"
[ -f "$without/lib/libgridfont_layout_png.a" ] || fail "GRIDFONT_INSTALL_TOOLS=OFF installs no libraries"

# 2. The installed headers, each alone.
headers=$(ls "$prefix/include/gridfont/"*.h)
[ -n "$headers" ] || fail "no headers installed"
for header in $headers; do
    name=$(basename "$header")
    # Only <gridfont/...> and the standard library's headers: a quoted include or a
    # detail/ one would reach into the source tree.
    if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<[^>]*detail/)' "$header"; then
        fail "$name includes an internal header"
    fi
    printf '#include <gridfont/%s>\n' "$name" |
        "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I "$prefix/include" -x c++ - \
            >"$log" 2>&1 || { cat "$log"; fail "$name does not compile on its own"; }
done
echo "ok: $(echo "$headers" | wc -l) installed headers compile on their own"

# 3. The examples, twice. Neither build may see the source tree: only the prefix.
step "configure the examples with find_package" cmake -S "$root/examples" -B "$work/examples-cmake" \
    -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror"
step "build the examples with find_package" cmake --build "$work/examples-cmake"
step "build the examples with pkg-config" env PKG_CONFIG_PATH="$prefix/lib/pkgconfig" CXX="$cxx" CXXFLAGS=-Werror \
    sh "$root/examples/build-with-pkg-config.sh" "$work/examples-pkg-config"

# The READMEs show the examples' CMakeLists as it is.
readme_cmake() {
    awk '/^```cmake$/ { inside = 1; text = ""; next }
         /^```$/ { if (inside && text ~ /find_package\(gridfont 0\.2/) { printf "%s", text; exit }
                   inside = 0; next }
         inside { text = text $0 "\n" }' "$1"
}
for readme in README.md examples/README.md; do
    if readme_cmake "$root/$readme" | cmp -s - "$root/examples/CMakeLists.txt"; then
        echo "ok: $readme shows examples/CMakeLists.txt verbatim"
    else
        fail "$readme does not show examples/CMakeLists.txt as it is"
    fi
done

# 4. Without PNG support, a PNG font is refused with a reason.
step "configure the consumer of gridfont::fontlib" cmake -S "$root/tests/examples/consumer" \
    -B "$work/consumer" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror"
step "build the consumer of gridfont::fontlib" cmake --build "$work/consumer"
# The same program through pkg-config's gridfont-nopng.
mkdir -p "$work/consumer-pkg-config"
step "build the consumer of gridfont-nopng.pc" sh -c "PKG_CONFIG_PATH='$prefix/lib/pkgconfig'; export PKG_CONFIG_PATH;
    '$cxx' -std=c++20 -Wall -Wextra -Werror \$(pkg-config --cflags gridfont-nopng) \
        '$root/tests/examples/consumer/png_unsupported.cpp' -o '$work/consumer-pkg-config/png_unsupported' \
        \$(pkg-config --libs gridfont-nopng)"
for consumer in "$work/consumer" "$work/consumer-pkg-config"; do
    if GRIDFONT_VIDEO=headless GRIDFONT_TIMEOUT=10 "$consumer/png_unsupported" "$root/examples/data" \
        sans22.ini >"$log" 2>&1; then
        echo "ok: without PNG support ($(basename "$consumer")): $(cat "$log")"
    else
        cat "$log"
        fail "$(basename "$consumer"): a program without PNG support was not told why the PNG font did not load"
    fi
done

# Fonts without a screen: the libraries of the pixel model and of fonts without a screen
# are installed, and a program that links gridfont::fontcore_png (CMake package) or
# gridfont-fontcore (pkg-config) loads a PNG font, draws into pixels of its own, links no
# SDL2, and both builds draw the same pixels.
for library in pixels fontcore fontcore_png; do
    [ -f "$prefix/lib/libgridfont_$library.a" ] || fail "libgridfont_$library.a is not installed"
done
step "build a program of its own pixels with gridfont-fontcore.pc" sh -c "PKG_CONFIG_PATH='$prefix/lib/pkgconfig'; export PKG_CONFIG_PATH;
    '$cxx' -std=c++20 -Wall -Wextra -Werror \$(pkg-config --cflags gridfont-fontcore) \
        '$root/tests/examples/consumer/own_pixels.cpp' -o '$work/consumer-pkg-config/own_pixels' \
        \$(pkg-config --libs gridfont-fontcore)"
# The pixel model alone: a target checked and its status worded, through gridfont-pixels.pc.
step "link a program of the pixel model alone with gridfont-pixels.pc" sh -c "PKG_CONFIG_PATH='$prefix/lib/pkgconfig'; export PKG_CONFIG_PATH;
    printf '%s\\n' '#include <gridfont/pixel_target.h>' '#include <cstdio>' \
        'int main() { gridfont::PixelTarget t; std::puts(gridfont::targetStatusText(gridfont::checkPixelTarget(t))); }' |
    '$cxx' -std=c++20 -Wall -Wextra -Werror \$(pkg-config --cflags gridfont-pixels) -x c++ - \
        -o '$work/consumer-pkg-config/pixels_only' \$(pkg-config --libs gridfont-pixels) &&
    '$work/consumer-pkg-config/pixels_only' | grep -q null"
drawn=
for consumer in "$work/consumer" "$work/consumer-pkg-config"; do
    if ldd "$consumer/own_pixels" | grep -qi sdl; then
        fail "$(basename "$consumer")/own_pixels links SDL2: $(ldd "$consumer/own_pixels" | grep -i sdl)"
    elif (cd "$root/examples" && "$consumer/own_pixels" data sans22.ini) >"$log" 2>&1; then
        echo "ok: fonts without a screen ($(basename "$consumer")), no SDL2: $(cat "$log")"
        [ -z "$drawn" ] || [ "$drawn" = "$(cat "$log")" ] || fail "the two builds of own_pixels drew different pixels"
        drawn=$(cat "$log")
    else
        cat "$log"
        fail "$(basename "$consumer")/own_pixels did not draw a PNG font into its own pixels"
    fi
done

# 5. Inside a user's build through add_subdirectory: only the libraries, no install rules,
# the package's target names.
sub=$work/subproject
step "configure a project that adds gridfont as a subdirectory" cmake -S "$root/tests/examples/subproject" \
    -B "$sub" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DGRIDFONT_SOURCE="$root"
extra=$(ninja -C "$sub" -t targets all | sed -n 's/^\([^:]*\): .*/\1/p' |
    grep -E '(^|/)(fontdemo|fonttest|hellofont|fontwiz|fontbake|runtime_demo|charset_sheet|make_[a-z]*|[a-z_]*_tests|[a-z_]*_bench|[a-z_]*_fuzzer)$')
[ -z "$extra" ] || fail "as a subdirectory, gridfont builds more than its libraries: $extra"
echo "ok: as a subdirectory: $(ninja -C "$sub" -n | grep -c '^\[') build steps to go, libraries only"
step "build the project that adds gridfont as a subdirectory" cmake --build "$sub"
rm -rf "$work/subproject-prefix"
step "install the project that adds gridfont as a subdirectory" cmake --install "$sub" --prefix "$work/subproject-prefix"
[ ! -e "$work/subproject-prefix" ] || [ -z "$(find "$work/subproject-prefix" -type f)" ] ||
    fail "as a subdirectory, gridfont installs files unasked: $(find "$work/subproject-prefix" -type f)"
if ! GRIDFONT_VIDEO=headless GRIDFONT_TIMEOUT=10 "$sub/png_unsupported" "$root/examples/data" sans22.ini \
    >"$log" 2>&1; then
    cat "$log"
    fail "as a subdirectory: a program without PNG support was not told why the PNG font did not load"
fi

# 6. Run each example headless, from the examples folder (they read data/ from there).
# run BUILD NAME KEYS SHOTS: SHOTS are "TIME:NAME" pairs besides the final shot.
run() {
    dir=$1 name=$2 keys=$3 shots=$4
    out=$work/shots-$(basename "$dir")
    mkdir -p "$out"
    rm -f "$out/$name"*.png
    times=
    for shot in $shots; do times="$times ${shot%%:*}:$out/example_${shot#*:}"; done
    (cd "$root/examples" && GRIDFONT_VIDEO=headless GRIDFONT_TIMEOUT=30 GRIDFONT_KEYS="$keys" \
        GRIDFONT_SHOTS="$times" GRIDFONT_SHOT="$out/example_$name.png" "$dir/$name") >"$log" 2>&1
    status=$?
    if [ "$status" != 0 ]; then
        cat "$log"
        fail "$(basename "$dir")/$name ended with exit code $status"
        return
    fi
    for picture in "example_$name.png" $(for shot in $shots; do echo "example_${shot#*:}"; done); do
        if "$compare" "$out/$picture" "$picture"; then
            echo "ok: $(basename "$dir")/$name: $picture matches"
        else
            fail "$(basename "$dir")/$name: $picture differs"
        fi
    done
}
for build in "$work/examples-cmake" "$work/examples-pkg-config" "$in_tree"; do
    run "$build" hello_cursor "1:+1" ""
    run "$build" aligned_box "1:+1" ""
    run "$build" fade "2:+1" "0.425:fade_half.png"
    run "$build" buffered_box "1:+1" ""
    run "$build" unicode_box "1:+1" ""
    run "$build" bmfont_font "1:+1" ""
    run "$build" console_font "1:+1" ""
done
run "$sub" hello_cursor "1:+1" ""
# pixel_buffer needs no screen: it writes its PNG where it is told.
for build in "$work/examples-cmake" "$work/examples-pkg-config" "$in_tree"; do
    out=$work/shots-$(basename "$build")
    mkdir -p "$out"
    rm -f "$out/example_pixel_buffer.png"
    if ! (cd "$root/examples" && "$build/pixel_buffer" data "$out/example_pixel_buffer.png") >"$log" 2>&1; then
        cat "$log"
        fail "$(basename "$build")/pixel_buffer did not end with exit code 0"
    elif "$compare" "$out/example_pixel_buffer.png" example_pixel_buffer.png; then
        echo "ok: $(basename "$build")/pixel_buffer: example_pixel_buffer.png matches"
    else
        fail "$(basename "$build")/pixel_buffer: example_pixel_buffer.png differs"
    fi
done

# 7. The renderer examples, read back in real windows. The calling build has them only
# with the window backend (it finds SDL2 then).
renderer_builds="$work/examples-cmake $work/examples-pkg-config"
[ "$window" = 1 ] && renderer_builds="$renderer_builds $in_tree"
# shellcheck disable=SC2086 # a list of folders without spaces
sh "$root/tests/examples/renderer_examples.sh" "$root" "$root/tests/window/lsan.supp" $renderer_builds
case $? in
    0) echo "ok: the renderer examples' frames are gridfont's drawing" ;;
    77) echo "skipped: the renderer examples (no Xvfb; scripts/test installs it)" ;;
    *) fail "the renderer examples" ;;
esac

[ "$failures" = 0 ] || { echo "FAIL: $failures checks failed (work kept in $work)"; exit 1; }
echo "PASS: installed, the headers stand alone, the examples build both ways and draw as committed"
