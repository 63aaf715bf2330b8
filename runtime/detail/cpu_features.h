// What the processor offers beyond the build's baseline, asked once per process. The row
// kernels, the glyph blits and the PNG decoder's row loops all choose their vector paths
// from these answers.
#pragma once

namespace gridfont::detail {

// True when the processor runs the instructions named (always false off x86-64 or without
// the GCC/Clang built-ins). Safe to call from static constructors.
bool cpuHasSsse3();
bool cpuHasSse41();
bool cpuHasAvx2();

}  // namespace gridfont::detail
