/*
 * Turns two small text scripts, one of timed key presses, releases and closings, the other of
 * timed picture file names, into event lists in time order. Both are cut at whitespace into words,
 * and a word is split at its first colon into a time in seconds and what happens then. A word that
 * cannot be read ends the parse with a message quoting it, so a caller gets the whole script or
 * none of it. Nothing is kept between calls.
 */
#include "runtime/detail/headless_script.h"

#include <algorithm>
#include <charconv>

#include <gridfont/input.h>

namespace gridfont {

namespace {

// The longest run a script may describe: far beyond any test, far inside int64.
constexpr Microseconds MaxScriptTime = Microseconds{1'000'000'000} * 1'000'000;

// The views point into text, so its characters must outlive the result; the parsers copy what they
// keep.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') ++j;
        // Trailing blanks leave i and j both at the end, and no empty word may come out of that.
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::optional<Microseconds> parseVirtualTime(std::string_view text) {
    // Digits, optionally a point and up to six more digits; no sign, no exponent.
    Microseconds whole = 0, fraction = 0;
    std::size_t i = 0;
    if (text.empty()) return std::nullopt;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Tested after every digit, so whole is at most 1'000'000'000 before the next
        // multiplication and a long run of digits cannot overflow.
        if (whole > MaxScriptTime / 1'000'000) return std::nullopt;
    }
    const bool hadWhole = i > 0;
    Microseconds scale = 100'000;
    bool hadFraction = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            hadFraction = true;
            // For 1.25 this adds 2 x 100'000 and 5 x 10'000, so the result is 1'250'000.
            fraction += (text[i] - '0') * scale;
            scale /= 10;  // digits past the sixth contribute nothing
        }
    }
    // Either side of the point may lack digits, as in .5 or 3., but not both; leftover characters
    // refuse the text.
    if (i != text.size() || !(hadWhole || hadFraction)) return std::nullopt;
    return whole * 1'000'000 + fraction;
}

std::optional<std::vector<KeyEvent>> parseKeyScript(std::string_view text, std::string& error) {
    std::vector<KeyEvent> events;
    for (std::string_view word : words(text)) {
        const auto colon = word.find(':');
        const auto time = colon == std::string_view::npos ? std::nullopt
                                                          : parseVirtualTime(word.substr(0, colon));
        std::string_view action = colon == std::string_view::npos ? "" : word.substr(colon + 1);
        KeyEvent event;
        bool ok = time.has_value();
        if (ok && action == "close") {
            event.kind = KeyEvent::Kind::Close;
        } else if (ok && action.size() >= 2 && (action[0] == '+' || action[0] == '-')) {
            event.kind = action[0] == '+' ? KeyEvent::Kind::Press : KeyEvent::Kind::Release;
            const auto digits = action.substr(1);
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), event.scanCode);
            // from_chars stops at the first character that is no digit, so 30x is caught by the
            // end test.
            ok = ec == std::errc{} && end == digits.data() + digits.size() &&
                 event.scanCode > 0 && event.scanCode < Scan::Count;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "GRIDFONT_KEYS: cannot read '" + std::string(word) +
                    "' (expected T:+S, T:-S or T:close, T in seconds, S a scan code 1-127)";
            return std::nullopt;
        }
        event.time = *time;
        events.push_back(event);
    }
    // Stable, so that 1:+30 1:-30 keeps the press ahead of the release at the same time.
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.time < b.time; });
    return events;
}

std::optional<std::vector<ShotEvent>> parseShotScript(std::string_view text, std::string& error) {
    std::vector<ShotEvent> shots;
    for (std::string_view word : words(text)) {
        const auto colon = word.find(':');
        const auto time = colon == std::string_view::npos ? std::nullopt
                                                          : parseVirtualTime(word.substr(0, colon));
        // Without a colon time is empty and the test ends there, before colon + 1 could wrap to 0;
        // "2:" fails because no name follows.
        if (!time || colon + 1 >= word.size()) {
            error = "GRIDFONT_SHOTS: cannot read '" + std::string(word) +
                    "' (expected T:FILE.png, T in seconds)";
            return std::nullopt;
        }
        shots.push_back({*time, std::string(word.substr(colon + 1))});
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ShotEvent& a, const ShotEvent& b) { return a.time < b.time; });
    return shots;
}

}  // namespace gridfont
