// The answer rules: every line read both as a text answer and as an integer answer, and
// where the reader ends each raw answer on a console and in piped input.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

#include "wizard/answers.h"

namespace gridfont::wizard {
namespace {

constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();

TEST(WizardAnswers, EachLineAsTextAndAsInteger) {
    const struct {
        const char* line;
        const char* text;
        std::int32_t integer;
    } cases[] = {
        {"my font, bold", "my font", 0},
        {"\"my font, bold\"", "my font, bold", 0},
        {" \t \"q\" tail, x", "q", 0},
        {"\"unclosed, still", "unclosed, still", 0},
        {"a\"b\",c", "a\"b\"", 0},  // a quote inside is just a character
        {"  \t padded  , x", "padded  ", 0},
        {"", "", 0},
        {" \t ", "", 0},
        {",after", "", 0},
        {"12 pixels", "12 pixels", 12},
        {"\t-17\tx", "-17\tx", -17},
        {"  42,7", "42", 42},
        {"+8", "+8", 8},
        {"5-3", "5-3", 5},
        {"3 .5", "3 .5", 3},  // the field ends at the space, before the point
        {"2.5", "2.5", 2},
        {"3.5", "3.5", 4},
        {"-2.5", "-2.5", -2},
        {"-1.5", "-1.5", -2},
        {"7.6", "7.6", 8},
        {".5", ".5", 0},
        {"1.5,2", "1.5", 2},
        {"12.7.3", "12.7.3", 13},
        {"1.5e3", "1.5e3", 1500},
        {"1e3", "1e3", 1},  // no exponent without a decimal point
        {"1e3 .5", "1e3 .5", 1},  // ...and a point after the field is not in it
        {"1e3\t.5", "1e3\t.5", 1},
        {"1e2,.5", "1e2", 1},
        {"&H20", "&H20", 32},
        {"&hff", "&hff", 255},
        {"&O17", "&O17", 15},
        {"&b101", "&b101", 5},
        {"&H10 20", "&H10 20", 16},
        {"&HFFFFFFFF", "&HFFFFFFFF", -1},
        {"&H1FFFFFFFF", "&H1FFFFFFFF", -1},
        {"&H", "&H", 0},
        {"&x5", "&x5", 0},
        {"abc", "abc", 0},
        {"- 5", "- 5", 0},
        {"0x10", "0x10", 0},
        {"2147483647", "2147483647", maxInt},
        {"2147483648", "2147483648", maxInt},
        {"-2147483649", "-2147483649", minInt},
        {"99999999999999999999", "99999999999999999999", maxInt},
        {"-1e300.5", "-1e300.5", minInt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
        EXPECT_EQ(textField(c.line), c.text);
        EXPECT_EQ(integerField(c.line), c.integer);
    }
}

// The answers the reader gives for an input, each read as text, and a few more past the end.
std::vector<std::string> textAnswers(AnswerSource source, const std::string& input, std::size_t count) {
    std::istringstream in(input);
    AnswerReader reader(in, source);
    std::vector<std::string> answers;
    for (std::size_t i = 0; i < count + 3; ++i) answers.push_back(textField(reader.next()));
    return answers;
}

TEST(WizardAnswers, ReaderCutsAnswersAtCommasAndLineEndsWhenPiped) {
    const struct {
        const char* name;
        AnswerSource source;
        std::string input;
        std::vector<std::string> answers;  // then empty answers for ever
    } cases[] = {
        {"commas split", AnswerSource::Stream, "a,b\n", {"a", "b"}},
        {"every line end", AnswerSource::Stream, "lf\ncrlf\r\ncr\rlast", {"lf", "crlf", "cr", "last"}},
        {"crlf is one end", AnswerSource::Stream, "a\r\n\r\nb\r\rc", {"a", "", "b", "", "c"}},
        {"empty answers", AnswerSource::Stream, ",,x,\n\ny", {"", "", "x", "", "", "y"}},
        {"quotes hold commas", AnswerSource::Stream, "\"x, y\",z\n", {"x, y", "z"}},
        {"after the quote is dropped", AnswerSource::Stream, "  \"q\" dropped, after\nnext",
         {"q", "after", "next"}},
        {"unclosed quote ends at line end", AnswerSource::Stream, "\"abc,def\nnext", {"abc,def", "next"}},
        {"quote mid-answer is plain", AnswerSource::Stream, "a\"b,c\"\n", {"a\"b", "c\""}},
        {"spaces kept inside", AnswerSource::Stream, " my font , bold\n", {"my font ", "bold"}},
        {"nothing at all", AnswerSource::Stream, "", {}},
        {"console: one line each", AnswerSource::Console, "a,b\n\"c, d\" e\nf\n", {"a", "c, d", "f"}},
        {"console: empty lines", AnswerSource::Console, "\n\nx", {"", "", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = c.answers;
        expected.resize(expected.size() + 3);
        EXPECT_EQ(textAnswers(c.source, c.input, c.answers.size()), expected);
    }
}

TEST(WizardAnswers, ConsoleAnswerIsTheWholeLineUntilTheEnd) {
    std::istringstream in("12 pixels, 5\n3,4\n");
    AnswerReader reader(in, AnswerSource::Console);
    EXPECT_EQ(reader.next(), "12 pixels, 5");
    EXPECT_EQ(integerField(reader.next()), 3);
    EXPECT_EQ(reader.next(), "");
    EXPECT_EQ(integerField(reader.next()), 0);
}

}  // namespace
}  // namespace gridfont::wizard
