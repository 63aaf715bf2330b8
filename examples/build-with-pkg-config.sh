#!/bin/sh
# Builds the examples with pkg-config and the compiler alone, no CMake:
#
#   PKG_CONFIG_PATH=PREFIX/lib/pkgconfig examples/build-with-pkg-config.sh [OUT-DIR]
#
# (PKG_CONFIG_PATH only when gridfont is installed outside pkg-config's search path.)
# The programs land in OUT-DIR, build-pkg-config/ beside this script by default. CXX
# chooses the compiler (default c++), CXXFLAGS adds flags; the headers need C++20.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/build-pkg-config}
mkdir -p "$out"
cflags=$(pkg-config --cflags gridfont)
libs=$(pkg-config --libs gridfont)
for example in hello_cursor aligned_box fade buffered_box unicode_box bmfont_font console_font \
    pixel_buffer sdl_renderer opengl; do
    # What an example uses itself besides gridfont: zlib to write its PNG, SDL2 for its
    # window and renderer (OpenGL's functions come through SDL, so no libGL).
    case $example in
        pixel_buffer) own=zlib ;;
        sdl_renderer | opengl) own=sdl2 ;;
        *) own= ;;
    esac
    own_cflags='' own_libs=''
    if [ -n "$own" ]; then
        own_cflags=$(pkg-config --cflags "$own")
        own_libs=$(pkg-config --libs "$own")
    fi
    echo "building $out/$example"
    # shellcheck disable=SC2086 # the flags are lists of words
    ${CXX:-c++} -std=c++20 -Wall -Wextra -O2 ${CXXFLAGS:-} $cflags $own_cflags "$here/$example.cpp" -o "$out/$example" \
        $libs $own_libs
done
