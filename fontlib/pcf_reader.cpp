// PCF files into a OneBitFont (see one_bit_font.h).
#include "fontlib/detail/one_bit_font.h"

namespace gridfont::detail {

bool looksLikePcf(std::span<const std::uint8_t>) { return false; }

bool readPcf(std::span<const std::uint8_t>, OneBitFont&, OneBitProblem& problem) {
    problem.sentence = "PCF files are not read yet";
    return false;
}

}  // namespace gridfont::detail
