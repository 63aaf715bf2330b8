// What the processor offers beyond the build's baseline, asked once per process. The row
// kernels and the glyph blits both choose their AVX2 paths from this one answer.
#pragma once

namespace gridfont::detail {

// True when the processor runs AVX2 instructions (always false off x86-64 or without the
// GCC/Clang built-ins). Safe to call from static constructors.
bool cpuHasAvx2();

}  // namespace gridfont::detail
