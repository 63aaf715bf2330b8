// Checked size arithmetic, shared by the BMP reader, the image code and the PNG decoder:
// every width x height x bytes product and every offset derived from a file goes through
// CheckedSize, so a size that does not fit its field (or passes a limit of
// gridfont/limits.h) is refused instead of wrapping into a buffer smaller than what is
// written into it.
#pragma once

#include <cstdint>

namespace gridfont::detail {

constexpr std::uint64_t Int32Limit = 0x7FFFFFFF;

// A non-negative size that stays refused once any step has left [0, limit].
class CheckedSize {
public:
    constexpr explicit CheckedSize(std::uint64_t value, std::uint64_t limit = Int32Limit)
        : value_(value), fits_(value <= limit) {}

    constexpr CheckedSize times(std::uint64_t factor, std::uint64_t limit = Int32Limit) const {
        std::uint64_t product = 0;
        const bool overflow = __builtin_mul_overflow(value_, factor, &product);
        return CheckedSize(Verdict{}, product, fits_ && !overflow && product <= limit);
    }

    constexpr CheckedSize plus(std::uint64_t addend, std::uint64_t limit = Int32Limit) const {
        std::uint64_t sum = 0;
        const bool overflow = __builtin_add_overflow(value_, addend, &sum);
        return CheckedSize(Verdict{}, sum, fits_ && !overflow && sum <= limit);
    }

    // The same size, refused as well when it passes a limit of gridfont/limits.h (0 = none).
    constexpr CheckedSize within(std::uint64_t limit) const {
        return CheckedSize(Verdict{}, value_, fits_ && (limit == 0 || value_ <= limit));
    }

    constexpr bool fits() const { return fits_; }
    // Only meaningful when fits(); then it is at most the limit of every step.
    constexpr std::uint64_t value() const { return value_; }

private:
    struct Verdict {};
    constexpr CheckedSize(Verdict, std::uint64_t value, bool fits) : value_(value), fits_(fits) {}

    std::uint64_t value_;
    bool fits_;
};

}  // namespace gridfont::detail
