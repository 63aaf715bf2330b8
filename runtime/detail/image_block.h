// imageAllocate's block without its zeroing, for a writer that stores every byte of it
// itself (the PNG decoder's output): the same image limit, the same release (imageDestroy),
// but no pass over the whole block before the writer's own.
#pragma once

#include <cstddef>

#include <gridfont/image.h>

namespace gridfont::detail {

// bytes uninitialised bytes under the imageBytes limit, or null past it or when the heap
// has none.
ImageBuffer* allocateImageUnzeroed(std::size_t bytes);

}  // namespace gridfont::detail
