// The decoder's name for the runtime's checked size arithmetic (one helper for BMP, images
// and PNG alike).
#pragma once

#include "runtime/detail/checked_size.h"

namespace gridfont::png {

using detail::CheckedSize;
using detail::Int32Limit;

}  // namespace gridfont::png
