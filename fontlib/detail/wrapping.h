// 32-bit signed arithmetic that wraps like two's complement instead of overflowing:
// positions and cursors may run past the range (a loop that prints forever) without
// undefined behaviour.
#pragma once

#include <cstdint>

namespace gridfont::wrap {

constexpr std::int32_t add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// Truncating division that cannot trap: INT32_MIN / -1 wraps to INT32_MIN; 0 divides to 0.
constexpr std::int32_t div(std::int32_t a, std::int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return sub(0, a);
    return a / b;
}

}  // namespace gridfont::wrap
