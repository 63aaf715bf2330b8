// Advice for the decoder's big blocks (gathered IDAT data, inflated data, output). Each is
// written once from start to end right after it is allocated, so first-touch page faults
// are a large part of its cost; asking for huge pages cuts their number by 512.
#pragma once

#include <cstddef>

namespace gridfont::png {

// Only advice: the block's contents and ownership are unchanged, and where the system
// offers nothing of the kind it does nothing.
void adviseLargeBlock(void* block, std::size_t bytes);

}  // namespace gridfont::png
