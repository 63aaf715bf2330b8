// Sizes in words, for sentences that name a limit and the size past it: the library's
// refusals (limit_sentences.h) and the tools that check their output against the same
// limits (fontbake). Header-only, the standard library alone.
#pragma once

#include <cstdint>
#include <string>

namespace gridfont::detail {

inline constexpr std::uint64_t KiB = 1024, MiB = 1024 * 1024;

// A size in bytes, rounded up to the unit it is given in ("219 MiB", "12 KiB", "805
// bytes"), so that a size past a limit never reads as the limit or less. Below ten of a
// unit the next smaller unit says more, unless the size is a whole number of it.
inline std::string sizeRoundedUp(std::uint64_t bytes) {
    constexpr std::uint64_t ShownFrom = 10;
    const auto whole = [bytes](std::uint64_t unit, const char* name) {
        return std::to_string(bytes / unit + (bytes % unit != 0 ? 1 : 0)) + " " + name;
    };
    if (bytes >= ShownFrom * MiB || (bytes != 0 && bytes % MiB == 0)) return whole(MiB, "MiB");
    if (bytes >= ShownFrom * KiB || (bytes != 0 && bytes % KiB == 0)) return whole(KiB, "KiB");
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// A limit's value exactly, to stand before the limit's name: "192 MiB", "4 KiB" when it is
// a whole number of them, else "804-byte".
inline std::string limitValue(std::uint64_t bytes) {
    if (bytes != 0 && bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
    if (bytes != 0 && bytes % KiB == 0) return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + "-byte";
}

}  // namespace gridfont::detail
