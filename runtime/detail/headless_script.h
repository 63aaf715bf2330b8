// The headless backend's scripts, read from the environment:
//   GRIDFONT_KEYS    = "T:+S T:-S T:close ..."   press / release scan code S, close button
//   GRIDFONT_SHOTS   = "T:FILE.png ..."          screenshots of the visible page
//   GRIDFONT_TIMEOUT = "T"                        end a run still going at T (exit code 3);
//                                                 unset: 60 s after the last key or shot
// T is in virtual seconds (a decimal number, fraction allowed). Events are kept in time
// order; events at the same time keep the order written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gridfont {

using Microseconds = std::int64_t;

struct KeyEvent {
    enum class Kind { Press, Release, Close };
    Microseconds time = 0;
    Kind kind = Kind::Press;
    std::int32_t scanCode = 0;
};

struct ShotEvent {
    Microseconds time = 0;
    std::string file;
};

// Each parser returns nothing and sets `error` to a sentence naming the bad entry.
std::optional<Microseconds> parseVirtualTime(std::string_view text);
std::optional<std::vector<KeyEvent>> parseKeyScript(std::string_view text, std::string& error);
std::optional<std::vector<ShotEvent>> parseShotScript(std::string_view text, std::string& error);

}  // namespace gridfont
