// The answer rules of fontwiz: where a raw answer ends in the input, and how its first
// field reads as text or as a number. Numbers reuse the description file's readers so a
// value typed here reads the same as it would in the file.
#include "wizard/answers.h"

#include <string>

#include "fontlib/detail/description_format.h"

namespace gridfont::wizard {

namespace {

constexpr char quote = '"';

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string textField(std::string_view line) {
    const std::string_view text = skipBlanks(line);
    if (!text.empty() && text.front() == quote) {
        const std::string_view inside = text.substr(1);
        return std::string(inside.substr(0, inside.find(quote)));
    }
    return std::string(text.substr(0, text.find(',')));
}

std::int32_t integerField(std::string_view line) {
    std::string_view field = skipBlanks(line);
    field = field.substr(0, field.find_first_of(" \t,"));
    bool found = false;
    if (field.size() >= 2 && field[0] == '&') {
        const char kind = lower(field[1]);
        if (kind == 'h' || kind == 'o' || kind == 'b') return settingNumber(field);
    }
    if (field.find('.') != std::string_view::npos) return decimalNumber(field, found);
    // Without a decimal point there is no exponent either: "1e3" is 1.
    std::size_t end = (!field.empty() && (field[0] == '+' || field[0] == '-')) ? 1 : 0;
    while (end < field.size() && isDigit(field[end])) ++end;
    return decimalNumber(field.substr(0, end), found);
}

std::string integerFieldText(std::string_view line) {
    const std::string_view field = skipBlanks(line);
    return std::string(field.substr(0, field.find_first_of(" \t,")));
}

bool integerFieldIsNumber(std::string_view line) {
    const std::string field = integerFieldText(line);
    if (field.size() >= 2 && field[0] == '&') {
        const char kind = lower(field[1]);
        return kind == 'h' || kind == 'o' || kind == 'b';
    }
    std::size_t i = (!field.empty() && (field[0] == '+' || field[0] == '-')) ? 1 : 0;
    if (i < field.size() && field[i] == '.') ++i;
    return i < field.size() && isDigit(field[i]);
}

std::string AnswerReader::next() {
    if (source_ == AnswerSource::Stream) return nextFromStream();
    std::string line;
    if (!std::getline(in_, line)) return {};
    return line;
}

void AnswerReader::dropLineEnd(int c) {
    if (c == '\r' && in_.peek() == '\n') in_.get();
}

std::string AnswerReader::nextFromStream() {
    using traits = std::istream::traits_type;
    const auto endsAnswer = [](int c) { return c == traits::eof() || c == ',' || c == '\n' || c == '\r'; };
    std::string raw;
    int c = in_.get();
    while (c == ' ' || c == '\t') {
        raw.push_back(static_cast<char>(c));
        c = in_.get();
    }
    if (c == quote) {
        raw.push_back(quote);
        c = in_.get();
        // The quotes may hold commas but not a line end: an unclosed quote stops there.
        while (c != quote && c != traits::eof() && c != '\n' && c != '\r') {
            raw.push_back(static_cast<char>(c));
            c = in_.get();
        }
        if (c == quote) {
            raw.push_back(quote);
            do c = in_.get();
            while (!endsAnswer(c));  // what follows the closing quote is not part of it
        }
    } else {
        while (!endsAnswer(c)) {
            raw.push_back(static_cast<char>(c));
            c = in_.get();
        }
    }
    dropLineEnd(c);
    return raw;
}

}  // namespace gridfont::wizard
