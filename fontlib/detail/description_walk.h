// A description file read the way loadFont reads it, keeping where every setting stood:
// the nine header settings with their line numbers, then the rectangles the file holds
// (at most the count). Load reports and the font linter use it to say "line 12" rather
// than "the colour depth"; the loader itself does not need it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gridfont/description.h>
#include "fontlib/detail/description_format.h"

namespace gridfont::detail {

enum class HeaderSetting : std::size_t {
    Version, Picture, Format, Depth, Mode, Spacing, Count, LinesPerCharacter, FirstCode, Count_
};
constexpr std::size_t HeaderSettingCount = static_cast<std::size_t>(HeaderSetting::Count_);

// The names messages give the header settings, in file order.
constexpr std::array<std::string_view, HeaderSettingCount> HeaderSettingNames = {
    "version", "picture file", "picture format", "colour depth", "drawing mode",
    "spacing", "number of characters", "lines per character", "first character code"};
static_assert(HeaderSettingNames.size() == HeaderSettingCount);

// One setting as read: its text (what readSettingLine gives) and its line, counted from
// 1; line 0 when the file ended before it.
struct SettingAt {
    std::string text;
    std::int32_t line = 0;
    std::int32_t number() const { return settingNumber(text); }
};

// One character's four numbers; line is that of x1, lastLine that of y2 (0: past the end).
struct RectangleAt {
    GlyphRectangle rectangle;
    std::int32_t line = 0;
    std::int32_t lastLine = 0;
};

struct DescriptionWalk {
    bool opened = false;  // the file could be opened
    bool empty = true;    // no byte at all
    std::array<SettingAt, HeaderSettingCount> header;
    bool endsAfterHeader = false;  // nothing left after the first character code
    // The characters the file holds, as the loader reads them: it stops at the count or
    // where the file ends before a character's first number.
    std::vector<RectangleAt> rectangles;
    // The setting lines after the rectangles (a version 2 file's extended block), as many
    // as the file holds, up to MaxTrailingSettings.
    std::vector<SettingAt> trailing;
    std::int32_t lines = 0;  // lines read in all

    const SettingAt& setting(HeaderSetting s) const { return header[static_cast<std::size_t>(s)]; }
};

constexpr std::size_t MaxTrailingSettings = std::size_t{1} << 22;

// Reads the description named fileName (a file that cannot be opened reads as empty).
// The rectangles kept are bounded by the file's length, whatever its count says.
DescriptionWalk walkDescription(const std::string& fileName);
DescriptionWalk walkDescriptionText(std::string_view text);

}  // namespace gridfont::detail
