// How fontwiz reads an answer: AnswerReader cuts the raw answers out of standard input
// (a whole line each on a console; up to a comma or line end when the answers come from a
// pipe or file), and textField / integerField take the value from a raw answer's first
// field. Pure functions over text, so the rules can be tested without a console.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace gridfont::wizard {

// A text answer: after leading spaces and tabs, up to the first comma or the end (inner
// and trailing spaces kept); one that opens with a double quote runs to the next double
// quote instead, without the quotes, and may hold commas.
std::string textField(std::string_view line);

// An integer answer, from the first field (after leading spaces and tabs, up to a space,
// tab or comma): "&H", "&O", "&B" digits wrapping to 32 bits; a decimal number rounded
// half to even when the field has a decimal point; else the leading signed digits. Held
// to the 32-bit range; a field that does not start with a number gives 0.
std::int32_t integerField(std::string_view line);

// The first field of an integer answer as typed (for messages), and whether it starts with
// a number at all; an empty field is not a number either.
std::string integerFieldText(std::string_view line);
bool integerFieldIsNumber(std::string_view line);

enum class AnswerSource {
    Console,  // someone types: one line per answer
    Stream,   // answers follow each other, each ended by a comma or a line end
};

// Yields raw answers, to be read with textField or integerField. After the end of the
// input every answer is empty.
class AnswerReader {
public:
    AnswerReader(std::istream& in, AnswerSource source) : in_(in), source_(source) {}
    std::string next();

private:
    std::string nextFromStream();
    void dropLineEnd(int c);

    std::istream& in_;
    AnswerSource source_;
};

}  // namespace gridfont::wizard
