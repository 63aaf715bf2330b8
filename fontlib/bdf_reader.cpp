// BDF files into a OneBitFont (see one_bit_font.h).
#include "fontlib/detail/one_bit_font.h"

namespace gridfont::detail {

bool looksLikeBdf(std::span<const std::uint8_t>) { return false; }

bool readBdf(std::string_view, OneBitFont&, OneBitProblem& problem) {
    problem.sentence = "BDF files are not read yet";
    return false;
}

}  // namespace gridfont::detail
