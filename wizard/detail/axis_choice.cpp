// The choice over pitches (see axis_choice.h): every pitch's best grid from the scorer,
// those whose strips take turns dropped, those that cut too much dropped, then the scan
// from the smallest pitch up.
#include "wizard/detail/axis_choice.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "wizard/detail/pitch_score.h"

namespace gridfont::wizard::sheet {

namespace {

constexpr std::int32_t MinCell = 3;
constexpr std::int32_t MaxGap = 16;
constexpr std::int32_t MaxPitch = 512;  // larger cells are no characters; the axis may still be one cell
constexpr std::int32_t MaxSide = 8192;  // longer axes are not searched
// A boundary cuts at most this share of what a line at a random place cuts...
constexpr double CutShare = 0.5;
// ...or, where glyphs touch across every boundary, at most this many times the least that
// any pitch's boundaries cut, but never as much as random lines do.
constexpr double NearLeast = 1.5;
constexpr double MaxCutShare = 1.0;
constexpr double FarLess = 0.6;  // of the cut per boundary: a grid that cuts that much less is a better one
constexpr std::size_t MaxTurn = 8;  // strips taking turns are looked for up to one in eight

// Ink in each strip (cell and the gap after it) of a candidate.
std::vector<std::int64_t> stripInk(const AxisProfile& axis, const AxisModel& m) {
    std::vector<std::int64_t> ink(static_cast<std::size_t>(m.count), 0);
    for (std::int32_t k = 0; k < m.count; ++k)
        for (std::int32_t i = m.origin + k * m.pitch(); i < m.origin + k * m.pitch() + m.cell; ++i)
            ink[static_cast<std::size_t>(k)] += axis.ink[static_cast<std::size_t>(i)];
    return ink;
}

// True when the strips take turns: for some m (2 with at least four strips, more with at
// least three turns), one strip in every m holds less than a quarter of its share of the
// ink, so the real cells are m strips wide (glyphs centred in 16-pixel cells seen as
// 8-pixel cells, every other one empty) or this pitch splits them (a glyph's body in one
// strip, its descender in the next). A sheet's own empty rows (codes 128 to 159 of a
// Latin-1 sheet) are too few and too irregular to look like that.
bool stripsTakeTurns(const std::vector<std::int64_t>& ink) {
    const std::int64_t total = std::accumulate(ink.begin(), ink.end(), std::int64_t{0});
    if (total == 0) return false;
    for (std::size_t m = 2; m <= MaxTurn && (m == 2 ? 4 : 3 * m) <= ink.size(); ++m)
        for (std::size_t r = 0; r < m; ++r) {
            std::int64_t share = 0;
            for (std::size_t k = r; k < ink.size(); k += m) share += ink[k];
            if (static_cast<std::int64_t>(4 * m) * share < total) return true;
        }
    return false;
}

struct Candidate {
    PitchCandidate best;
    double cutShare = 0;  // per boundary, of a random line's cut
};

// c is b's grid taken m cells at a time, or m of b's cells measured a pixel or so off
// (a pixel of drift per cell). Then it shares no more background at the same place in
// every cell than m of b's cells do (a little more: fewer strips share less often), and
// no more than the exact m-fold pitch does.
bool repeats(const Candidate& c, const Candidate& b, const std::vector<PitchCandidate>& byPitch) {
    const std::int32_t q = c.best.model.pitch(), p = b.best.model.pitch(), m = (q + p / 2) / p;
    if (m < 2 || std::abs(q - m * p) > m) return false;
    std::int32_t reference = m * (b.best.cleanPlaces + 2);
    const auto exact = static_cast<std::size_t>(m * p);
    if (exact < byPitch.size() && byPitch[exact].model.found)
        reference = std::min(reference, byPitch[exact].cleanPlaces);
    return c.best.cleanPlaces <= reference;
}

// Whether c, a larger pitch than the chosen one's and no repeat of a smaller one, is the
// grid the chosen one only approximates. Under twice the chosen pitch:
//  - it shares more background at the same place in every cell, by at least one place
//    more than in proportion (a pitch a pixel too small fits a few rows of centred glyphs,
//    but their place in the cell drifts);
//  - sharing as much, it cuts far less (FarLess), or it tiles the picture where the chosen
//    one does not (or with less padding), cutting no more.
// Further up, shares of background are not comparable (fewer strips share more by
// chance), and only a chosen grid that cuts glyphs about as often as it may gives way to
// one that cuts a quarter as much or less and shares as much.
// A grid that tiles the picture gives way only to another that does.
bool drawnOn(const Candidate& c, const Candidate& chosen) {
    const std::int32_t q = c.best.model.pitch(), p = chosen.best.model.pitch();
    if (chosen.best.frame == FrameFit::Tiles && c.best.frame != FrameFit::Tiles) return false;
    const std::int64_t clean = c.best.cleanPlaces, chosenClean = chosen.best.cleanPlaces;
    const bool asClean = clean * p >= chosenClean * q;
    if (q >= 2 * p) return asClean && 4 * c.cutShare <= chosen.cutShare && 2 * chosen.cutShare >= CutShare;
    if ((clean - 1) * p >= chosenClean * q) return true;
    if (!asClean) return false;
    if (c.cutShare < FarLess * chosen.cutShare) return true;
    return c.best.frame == FrameFit::Tiles && c.cutShare <= chosen.cutShare &&
           (chosen.best.frame != FrameFit::Tiles || c.best.model.gap < chosen.best.model.gap);
}

}  // namespace

AxisModel chooseAxis(const AxisProfile& axis) {
    const std::int32_t length = axis.length();
    if (axis.totalInk == 0 || length < MinCell || length > MaxSide) return {};
    const PitchScorer scorer(axis);
    // What a boundary at a random place cuts: the touching places per line, on average.
    const std::int64_t touching = std::accumulate(axis.touching.begin(), axis.touching.end(), std::int64_t{0});
    const double randomCut = std::max(1.0, static_cast<double>(touching)) / static_cast<double>(length);

    const std::int32_t largest = std::min(length, MaxPitch);
    std::vector<PitchCandidate> byPitch(static_cast<std::size_t>(largest) + 1);
    std::vector<Candidate> candidates;  // by pitch, smallest first
    double least = -1;
    for (std::int32_t pitch = MinCell; pitch <= largest; ++pitch) {
        const PitchCandidate& best = byPitch[static_cast<std::size_t>(pitch)] = scorer.best(pitch, MinCell, MaxGap);
        if (!best.model.found || best.model.count < 2 || stripsTakeTurns(stripInk(axis, best.model))) continue;
        Candidate c{best};
        c.cutShare = static_cast<double>(best.model.cost) / static_cast<double>(best.model.count - 1) / randomCut;
        if (least < 0 || c.cutShare < least) least = c.cutShare;
        candidates.push_back(c);
    }
    const double allowed = std::min(MaxCutShare, std::max(CutShare, NearLeast * least));
    std::vector<const Candidate*> accepted;
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates) {
        if (c.cutShare > allowed) continue;
        const bool again = std::any_of(accepted.begin(), accepted.end(),
                                       [&](const Candidate* b) { return repeats(c, *b, byPitch); });
        accepted.push_back(&c);
        if (!again && (chosen == nullptr || drawnOn(c, *chosen))) chosen = &c;
    }
    if (chosen != nullptr) return chosen->best.model;
    return AxisModel{true, 0, length, 0, 1, 0};
}

}  // namespace gridfont::wizard::sheet
