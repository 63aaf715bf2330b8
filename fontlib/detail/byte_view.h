// Bounded reading of binary font files (PCF, PSF): numbers of 8, 16 and 32 bits in either
// byte order at absolute offsets of one span.
//
// Data flow: a reader asks has(at, count) with the offsets it computed (in uint64, so no
// sum wraps) and only then reads there; a read that was not first checked is a bug, and
// the reads themselves never look outside the span either way (they yield 0 there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gridfont::detail {

class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    // True when the count bytes from `at` lie inside the span.
    bool has(std::uint64_t at, std::uint64_t count) const { return at <= size() && count <= size() - at; }

    std::uint8_t u8(std::uint64_t at) const { return has(at, 1) ? bytes_[static_cast<std::size_t>(at)] : 0; }
    std::uint16_t u16(std::uint64_t at, bool bigEndian) const {
        const auto a = u8(at), b = u8(at + 1);
        return static_cast<std::uint16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    std::uint32_t u32(std::uint64_t at, bool bigEndian) const {
        const std::uint32_t first = u16(at, bigEndian), second = u16(at + 2, bigEndian);
        return bigEndian ? (first << 16 | second) : (second << 16 | first);
    }
    // Two's complement views (well defined conversions in C++20).
    std::int16_t i16(std::uint64_t at, bool bigEndian) const { return static_cast<std::int16_t>(u16(at, bigEndian)); }
    std::int32_t i32(std::uint64_t at, bool bigEndian) const { return static_cast<std::int32_t>(u32(at, bigEndian)); }

    // The bytes from `at` on, count of them; empty when they do not all lie inside.
    std::span<const std::uint8_t> sub(std::uint64_t at, std::uint64_t count) const {
        if (!has(at, count)) return {};
        return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace gridfont::detail
