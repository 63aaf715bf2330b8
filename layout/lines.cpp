// From items to lines: breaking at LF and, when wrapping, at the box's width; cutting the
// overflow with an ellipsis; then the place of every line (per-line and block alignment).
#include "layout/detail/layout_model.h"

#include "fontlib/detail/wrapping.h"

namespace gridfont::layout {

namespace {

using namespace wrap;

// The pen width of items, kerning between them included, trailing spaces left out.
std::int32_t penWidth(const std::vector<Item>& items) {
    std::size_t end = items.size();
    while (end > 0 && items[end - 1].kind == ItemKind::Space) --end;
    std::int32_t x = 0;
    for (std::size_t i = 0; i < end; ++i) x = add(add(x, i > 0 ? items[i].kern : 0), items[i].advance);
    return x;
}

void dropTrailingSpaces(std::vector<Item>& items) {
    while (!items.empty() && items.back().kind == ItemKind::Space) items.pop_back();
}

struct RawLine {
    std::vector<Item> items;
    bool endsParagraph = false;
};

// Greedy breaking: a line takes items while they fit; past the width it ends at its last
// space (the spaces after it are dropped), or, with no space in it, before the item that
// does not fit (a line always keeps at least one item).
std::vector<RawLine> breakLines(const std::vector<Item>& items, std::int32_t width, bool wrapping) {
    std::vector<RawLine> lines;
    RawLine current;
    std::int32_t x = 0;  // pen after the last item of current
    std::size_t i = 0;
    const auto finish = [&](bool paragraph) {
        current.endsParagraph = paragraph;
        lines.push_back(std::move(current));
        current = RawLine{};
        x = 0;
    };
    while (i < items.size()) {
        const Item& item = items[i];
        if (item.kind == ItemKind::Break) {
            finish(true);
            ++i;
            continue;
        }
        const std::int32_t kern = current.items.empty() ? 0 : item.kern;
        const std::int64_t end = std::int64_t{x} + kern + item.advance;
        const bool visible = item.kind != ItemKind::Space && item.kind != ItemKind::Invisible;
        if (wrapping && visible && end > width && !current.items.empty()) {
            // Find the last space with something visible before it.
            std::size_t cut = current.items.size();
            while (cut > 0 && current.items[cut - 1].kind != ItemKind::Space) --cut;
            std::size_t before = cut;
            while (before > 0 && current.items[before - 1].kind == ItemKind::Space) --before;
            if (cut > 0 && before > 0) {
                // Carry the word after the space to the next line.
                std::vector<Item> carried(current.items.begin() + static_cast<std::ptrdiff_t>(cut), current.items.end());
                current.items.resize(before);
                finish(false);
                for (const Item& c : carried) {
                    x = add(add(x, current.items.empty() ? 0 : c.kern), c.advance);
                    current.items.push_back(c);
                }
                continue;  // try the item again on the new line
            }
            dropTrailingSpaces(current.items);
            finish(false);
            continue;
        }
        // Spaces that open a wrapped line are dropped.
        if (item.kind == ItemKind::Space && current.items.empty() && !lines.empty() && !lines.back().endsParagraph) {
            ++i;
            continue;
        }
        current.items.push_back(item);
        x = add(add(x, kern), item.advance);
        ++i;
    }
    finish(true);
    return lines;
}

// Ends the line with the ellipsis, taking items off its end until it fits the width.
void endWithEllipsis(std::vector<Item>& items, const BitmapFont& font, const LayoutStyle& style,
                     const LineMetrics& m, std::int32_t width) {
    std::vector<Item> dots;
    const Item one = resolve(0x2026, font, style, m);
    if (one.kind == ItemKind::Glyph && !one.replacement) {  // a font of the chain has it
        dots.push_back(one);
    } else {
        for (int k = 0; k < 3; ++k) dots.push_back(resolve('.', font, style, m));
    }
    const auto kerned = [&](std::vector<Item>& v, const Item& next) {
        Item n = next;
        n.kern = (style.kerning && !v.empty() && n.font && v.back().font == n.font && !n.replacement &&
                  !v.back().replacement)
                     ? kerningBetween(*n.font, v.back().code, n.code)
                     : 0;
        v.push_back(n);
    };
    for (;;) {
        dropTrailingSpaces(items);
        std::vector<Item> trial = items;
        for (const Item& d : dots) kerned(trial, d);
        if (penWidth(trial) <= width || items.empty()) {
            items = std::move(trial);
            return;
        }
        items.pop_back();
    }
}

}  // namespace

Laid layOut(std::string_view text, const BitmapFont& font, const TextBox& box, const LayoutStyle& style,
           std::int32_t depth) {
    Laid laid;
    laid.metrics = lineMetrics(font, box, depth);
    const LineMetrics& m = laid.metrics;
    const std::vector<Item> items = shapeText(text, font, style, m);
    std::vector<RawLine> raw = breakLines(items, box.width, style.wrap);

    if (style.overflow == Overflow::Ellipsis) {
        // Lines that fit whole: n lines take n * height + (n - 1) * lineSpacing.
        std::int64_t fit = 0;
        if (box.height >= m.height && m.height > 0) {
            const std::int64_t step = std::int64_t{m.height} + box.lineSpacing;
            fit = step > 0 ? (std::int64_t{box.height} - m.height) / step + 1 : static_cast<std::int64_t>(raw.size());
        }
        if (static_cast<std::int64_t>(raw.size()) > fit) {
            raw.resize(static_cast<std::size_t>(fit));
            laid.truncated = true;
            if (!raw.empty()) endWithEllipsis(raw.back().items, font, style, m, box.width);
        }
        if (!style.wrap)
            for (RawLine& line : raw)
                if (penWidth(line.items) > box.width) {
                    endWithEllipsis(line.items, font, style, m, box.width);
                    laid.truncated = true;
                }
    }

    const std::int32_t n = static_cast<std::int32_t>(raw.size());
    const std::int32_t blockHeight = n == 0 ? 0 : sub(mul(n, m.step), box.lineSpacing);
    std::int32_t top = 0;
    if (style.blockAlign == BlockAlign::Middle) top = sub(box.height / 2, blockHeight / 2);
    if (style.blockAlign == BlockAlign::Bottom) top = sub(box.height, blockHeight);

    laid.lines.reserve(raw.size());
    for (std::int32_t k = 0; k < n; ++k) {
        RawLine& r = raw[static_cast<std::size_t>(k)];
        dropTrailingSpaces(r.items);
        Line line;
        line.width = penWidth(r.items);
        line.y = add(top, mul(k, m.step));
        const std::int32_t room = sub(box.width, line.width);
        switch (style.lineAlign) {
        case LineAlign::Left: line.x = 0; break;
        case LineAlign::Centre: line.x = sub(box.width / 2, line.width / 2); break;
        case LineAlign::Right: line.x = room; break;
        case LineAlign::Justify: {
            std::int32_t gaps = 0;
            for (const Item& it : r.items) gaps += it.kind == ItemKind::Space ? 1 : 0;
            if (!r.endsParagraph && gaps > 0 && room > 0) {
                line.gapExtra = room / gaps;
                line.gapRemainder = room % gaps;
            }
            break;
        }
        }
        line.items = std::move(r.items);
        laid.lines.push_back(std::move(line));
    }
    return laid;
}

}  // namespace gridfont::layout
