// The part the text and XML parsers share: one element (a text line's tag, an XML
// element's name) with its attributes goes into the RawBmfont. Names are matched exactly
// (BMFont writers use these spellings); other elements and attributes are skipped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fontlib/detail/bmfont_model.h"

namespace gridfont::detail {

using BmfontAttributes = std::vector<std::pair<std::string, std::string>>;

// False with problem filled when a number field does not hold a number.
bool addBmfontElement(std::string_view name, const BmfontAttributes& attributes, std::int32_t line,
                      RawBmfont& raw, BmfontProblem& problem);

// A field's number: optional sign and decimal digits, nothing else; held to +-2^40.
std::optional<std::int64_t> bmfontNumber(std::string_view text);

}  // namespace gridfont::detail
