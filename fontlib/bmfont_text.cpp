// BMFont's text encoding: one element per line, "tag key=value key="quoted value" ...".
// Lines end with LF, CR LF or a lone CR; unknown tags are skipped.
#include "fontlib/detail/bmfont_elements.h"

namespace gridfont::detail {

namespace {

// Line ends need no test here, because parseBmfontText cuts them off before splitting.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Splits one line into its tag and attributes; false when a quote is never closed.
bool splitLine(std::string_view line, std::string& tag, BmfontAttributes& attributes) {
    std::size_t i = 0;
    while (i < line.size() && isSpace(line[i])) ++i;
    const std::size_t tagStart = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    // Set before any quote is examined, so the caller can name the tag when this returns false. A
    // blank line gives an empty tag, which addBmfontElement ignores.
    tag = std::string(line.substr(tagStart, i - tagStart));
    attributes.clear();
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i == line.size()) break;
        const std::size_t keyStart = i;
        while (i < line.size() && !isSpace(line[i]) && line[i] != '=') ++i;
        // A key without "=" is kept with an empty value.
        std::string key(line.substr(keyStart, i - keyStart));
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                // Everything up to the next quote is the value, spaces and "=" included, with no
                // escape for a quote inside: face="Open Sans" gives Open Sans.
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                value = std::string(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                // An unquoted value ends at the first space, so "x= 5" gives x an empty value and
                // then a separate key "5".
                const std::size_t valueStart = i;
                while (i < line.size() && !isSpace(line[i])) ++i;
                value = std::string(line.substr(valueStart, i - valueStart));
            }
        }
        attributes.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

}  // namespace

// Hands each line to addBmfontElement and stops at the first problem, leaving in raw what earlier
// lines added.
bool parseBmfontText(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem) {
    std::int32_t lineNumber = 0;
    std::size_t at = 0;
    std::string tag;
    BmfontAttributes attributes;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(at, end - at);
        // Steps over one line end. CR LF counts as one, so the line numbers in problems match an
        // editor's, while LF CR would count as two.
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') {
            ++at;
            if (at < bytes.size() && bytes[at] == '\n') ++at;
        } else if (at < bytes.size()) {
            ++at;  // LF
        }
        // Counts blank and unknown lines too, starting from 1.
        ++lineNumber;
        if (!splitLine(line, tag, attributes)) {
            problem = {"a quoted value is not closed on its line", lineNumber, tag};
            return false;
        }
        if (!addBmfontElement(tag, attributes, lineNumber, raw, problem)) return false;
    }
    return true;
}

}  // namespace gridfont::detail
