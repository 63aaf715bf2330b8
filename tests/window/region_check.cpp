// region_check: compares a rectangle of a screenshot with the same rectangle of another
// picture, pixel for pixel, and can demand that a screenshot is not blank.
//
//   region_check SHOT.png REFERENCE.png X Y W H      exit 0 equal, 1 different, 2 bad input
//   region_check SHOT.png --colours N                exit 0 when it has at least N colours
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    using gridfont::testing::readPngWithLibpng;
    if (argc == 4 && std::strcmp(argv[2], "--colours") == 0) {
        const auto shot = readPngWithLibpng(argv[1]);
        if (!shot) return std::fprintf(stderr, "region_check: cannot read %s\n", argv[1]), 2;
        const std::set<std::uint32_t> colours(shot->rgb.begin(), shot->rgb.end());
        std::printf("%zu colours in %s\n", colours.size(), argv[1]);
        return colours.size() >= static_cast<std::size_t>(std::atoi(argv[3])) ? 0 : 1;
    }
    if (argc != 7) {
        std::fprintf(stderr, "usage: region_check SHOT.png REFERENCE.png X Y W H\n"
                             "       region_check SHOT.png --colours N\n");
        return 2;
    }
    const auto shot = readPngWithLibpng(argv[1]), reference = readPngWithLibpng(argv[2]);
    if (!shot || !reference) return std::fprintf(stderr, "region_check: cannot read the pictures\n"), 2;
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    if (x0 < 0 || y0 < 0 || w < 1 || h < 1 || x0 + w > shot->width || y0 + h > shot->height ||
        x0 + w > reference->width || y0 + h > reference->height)
        return std::fprintf(stderr, "region_check: the rectangle is not inside both pictures\n"), 2;
    int differing = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (shot->rgb[static_cast<std::size_t>(y) * shot->width + x] !=
                reference->rgb[static_cast<std::size_t>(y) * reference->width + x]) {
                if (differing++ == 0) std::printf("first difference at (%d, %d)\n", x, y);
            }
    std::printf("%d of %d pixels differ\n", differing, w * h);
    return differing == 0 ? 0 : 1;
}
