// One pitch's grids (see pitch_score.h). A grid's ink inside its cells is a sum over every
// cell of a difference of prefix sums; summed with a stride of one pitch ("strided
// sums": S[i] = X[i] + S[i - pitch]) each such sum is two look-ups, so every origin and
// gap at a pitch costs O(1) and a pitch O(length + pitch x gaps).
#include "wizard/detail/pitch_score.h"

#include <tuple>

namespace gridfont::wizard::sheet {

namespace {

// Sums of x[a], x[a + p], x[a + 2p], ... read from its strided sums.
class Strided {
public:
    Strided(const std::vector<std::int64_t>& x, std::int32_t pitch) : pitch_(pitch), sums_(x) {
        for (std::size_t i = static_cast<std::size_t>(pitch); i < sums_.size(); ++i)
            sums_[i] += sums_[i - static_cast<std::size_t>(pitch)];
    }
    // x[a] + x[a + p] + ... + x[a + (n - 1) p], for n >= 1 and every index inside x.
    std::int64_t sum(std::int32_t a, std::int32_t n) const {
        const std::int64_t last = sums_[static_cast<std::size_t>(a + (n - 1) * pitch_)];
        return a >= pitch_ ? last - sums_[static_cast<std::size_t>(a - pitch_)] : last;
    }

private:
    std::int32_t pitch_;
    std::vector<std::int64_t> sums_;
};

FrameFit frameOf(std::int32_t before, std::int32_t after, std::int32_t gap) {
    if (before == gap && after == gap) return FrameFit::Tiles;
    if (before == 0 && gap == 0) return FrameFit::FromCorner;
    return FrameFit::Other;
}

}  // namespace

PitchScorer::PitchScorer(const AxisProfile& axis)
    : axis_(axis), inkBefore_(axis.ink.size() + 1, 0), lineBefore_(axis.ink.size() + 1, 0) {
    for (std::size_t i = 0; i < axis.ink.size(); ++i) {
        inkBefore_[i + 1] = inkBefore_[i] + axis.ink[i];
        lineBefore_[i + 1] = lineBefore_[i] + axis.gridLine[i];
    }
}

PitchCandidate PitchScorer::best(std::int32_t pitch, std::int32_t minCell, std::int32_t maxGap) const {
    const std::int32_t length = axis_.length();
    PitchCandidate best;
    if (pitch < minCell || pitch > length) return best;
    const Strided ink(inkBefore_, pitch), lines(lineBefore_, pitch), touching(axis_.touching, pitch);
    const auto key = [](const PitchCandidate& c) {
        return std::tuple{c.model.cost, c.frame, -c.model.gap, c.model.origin};
    };
    for (std::int32_t gap = 0; gap <= maxGap && pitch - gap >= minCell; ++gap) {
        const std::int32_t cell = pitch - gap;
        for (std::int32_t origin = 0; origin < pitch && origin + cell <= length; ++origin) {
            const std::int32_t count = (length - origin + gap) / pitch;
            // Cells are [origin + k pitch, origin + k pitch + cell) for k < count.
            if (lines.sum(origin + cell, count) - lines.sum(origin, count) > 0) continue;
            const std::int64_t inside = ink.sum(origin + cell, count) - ink.sum(origin, count);
            const std::int32_t end = origin + count * pitch - gap;
            const std::int64_t margins = inkBefore_[static_cast<std::size_t>(origin)] + axis_.totalInk -
                                         inkBefore_[static_cast<std::size_t>(end)];
            // A gap is background between cells; one that holds ink is part of them.
            if (axis_.totalInk - inside - margins > 0) continue;
            std::int64_t cost = margins;
            if (gap == 0 && count >= 2) cost += touching.sum(origin + pitch, count - 1);
            PitchCandidate c;
            c.model = AxisModel{true, origin, cell, gap, count, cost};
            c.frame = frameOf(c.model.before(), c.model.after(length), gap);
            if (!best.model.found || key(c) < key(best)) best = c;
        }
    }
    if (!best.model.found) return best;
    // The places in the pitch where no line holds ink, over the whole axis.
    std::vector<std::uint8_t> inked(static_cast<std::size_t>(pitch), 0);
    for (std::int32_t i = 0; i < length; ++i)
        if (axis_.ink[static_cast<std::size_t>(i)] > 0) inked[static_cast<std::size_t>(i % pitch)] = 1;
    for (std::uint8_t v : inked) best.cleanPlaces += v == 0 ? 1 : 0;
    return best;
}

}  // namespace gridfont::wizard::sheet
