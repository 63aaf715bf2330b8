// golden_compare SHOT NAME: holds a screenshot to the committed picture tests/golden/NAME,
// pixel for pixel, for the shell-driven tests. Exit 0 on a match; else 1 and a sentence
// saying where they differ. GRIDFONT_UPDATE_GOLDENS=1 rewrites the golden picture (and
// still fails), as for every golden test.
#include <cstdio>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: golden_compare SHOT.png GOLDEN-NAME.png\n");
        return 2;
    }
    const std::string difference = gridfont::testing::compareWithGolden(argv[1], argv[2]);
    if (difference.empty()) return 0;
    std::printf("%s\n", difference.c_str());
    return 1;
}
