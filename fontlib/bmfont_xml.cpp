// BMFont's XML encoding, read by a small tag scanner rather than a full XML parser: the
// declaration, comments, processing instructions and DOCTYPE are skipped; every element,
// wherever it stands, goes to addBmfontElement, which keeps common, page, char and kerning
// and skips the rest; text between tags is ignored. Attribute values take either quote
// and the five named entities and numeric character references. A tag that is not closed,
// or an attribute without a quoted value, ends the read with a problem.
#include "fontlib/detail/bmfont_elements.h"

#include <cstring>

namespace gridfont::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A name runs until whitespace, '=', '>', '/', '<' or either quote. Everything else is accepted,
// which is looser than XML's own naming rules.
bool isNameChar(char c) {
    return !isSpace(c) && c != '=' && c != '>' && c != '/' && c != '"' && c != '\'' && c != '<';
}

// The first byte carries the top bits and each later byte six more. For 0xE9 the two-byte branch
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. decodeEntities passes at most 0x10FFFF, which
// four bytes can hold.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18 & 0x07)));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Entities in an attribute value; an unknown one stays as written.
std::string decodeEntities(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] == '&') {
            const std::size_t semi = value.find(';', i);
            // The limit keeps a stray '&' from pairing with a semicolon far behind it. The longest
            // references needed, such as "&#x10FFFF;", have their semicolon nine places on, so
            // they still fit.
            if (semi != std::string_view::npos && semi - i <= 10) {
                const std::string_view name = value.substr(i + 1, semi - i - 1);
                static constexpr std::pair<std::string_view, char> named[] = {
                    {"quot", '"'}, {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}};
                bool done = false;
                for (const auto& [n, c] : named)
                    if (name == n) out.push_back(c), done = true;
                if (!done && name.size() >= 2 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    std::uint32_t code = 0;
                    // At least one digit must follow the prefix, so "&#x;" is not a reference and
                    // stays as written.
                    bool ok = name.size() > (hex ? 2u : 1u);
                    for (std::size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
                        const char c = name[k];
                        std::uint32_t digit;
                        if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
                        else if (hex && c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
                        else if (hex && c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
                        else { ok = false; break; }
                        code = code * (hex ? 16 : 10) + digit;
                        // Testing after each digit ends the loop at once, so the multiplication
                        // above cannot overflow 32 bits however many digits follow.
                        if (code > 0x10FFFF) ok = false;
                    }
                    if (ok) appendUtf8(out, code), done = true;
                }
                if (done) {
                    // Going on behind the semicolon means decoded text is not scanned again:
                    // "&amp;lt;" becomes "&lt;" and not '<'.
                    i = semi + 1;
                    continue;
                }
            }
        }
        // An '&' that opened no known entity also lands here. Only that one character is copied,
        // so a real entity right behind it is still found.
        out.push_back(value[i++]);
    }
    return out;
}

// A single forward pass: at_ is the next unread byte and line_ is the line it stands on. Whatever
// may cross a line end has to move with step(), or the line numbers in problems go wrong; at_ is
// advanced directly only over characters known not to be line ends.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Returns true at the end of the text, even if no element was met. After a failure, the
    // elements before the bad tag have already been passed on with raw.
    bool parse(RawBmfont& raw, BmfontProblem& problem) {
        while (at_ < text_.size()) {
            if (text_[at_] != '<') {
                step();
                continue;
            }
            // Kept before the tag is consumed, so an unclosed comment is reported where it opens
            // and not at the end of the text.
            const std::int32_t tagLine = line_;
            // This test must come before the one for "<!", which also matches a comment and would
            // end it at the first '>' inside it.
            if (startsWith("<!--")) {
                if (!skipPast("-->")) return fail(problem, "a comment is not closed", tagLine);
            } else if (startsWith("<?") ) {
                if (!skipPast("?>")) return fail(problem, "a processing instruction is not closed", tagLine);
            } else if (startsWith("<!")) {
                if (!skipPast(">")) return fail(problem, "a declaration is not closed", tagLine);
            } else if (startsWith("</")) {
                // The name in a closing tag is not compared with the element it closes, so nesting
                // is not checked.
                if (!skipPast(">")) return fail(problem, "a closing tag is not closed", tagLine);
            } else if (!element(raw, problem)) {
                return false;
            }
        }
        return true;
    }

private:
    bool startsWith(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    void step() {
        if (text_[at_] == '\n' || (text_[at_] == '\r' && (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n')))
            ++line_;
        ++at_;
    }
    bool skipPast(std::string_view end) {
        while (at_ < text_.size()) {
            if (startsWith(end)) {
                at_ += end.size();
                return true;
            }
            step();
        }
        return false;
    }
    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) step();
    }
    static bool fail(BmfontProblem& problem, std::string sentence, std::int32_t line) {
        problem = {std::move(sentence), line, ""};
        return false;
    }

    // Expects at_ on the '<'. The element is handed over only once its tag has closed, so a tag
    // with a broken attribute adds nothing. For <char id="65"/> the name is "char" with one
    // attribute, id and 65.
    bool element(RawBmfont& raw, BmfontProblem& problem) {
        const std::int32_t tagLine = line_;
        ++at_;  // '<'
        const std::size_t nameStart = at_;
        while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
        const std::string name(text_.substr(nameStart, at_ - nameStart));
        if (name.empty()) return fail(problem, "a '<' does not open an element", tagLine);
        BmfontAttributes attributes;
        for (;;) {
            skipSpace();
            if (at_ >= text_.size()) return fail(problem, "the element <" + name + "> is not closed", tagLine);
            if (text_[at_] == '>') {
                ++at_;
                break;
            }
            // An empty element and an opening tag are treated alike; children of the latter come
            // later as elements of their own.
            if (startsWith("/>")) {
                at_ += 2;
                break;
            }
            const std::size_t keyStart = at_;
            while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
            std::string key(text_.substr(keyStart, at_ - keyStart));
            skipSpace();
            // The key is empty when a character such as a lone '/' or a quote stands where a name
            // should. In <page id> the key is followed by '>' instead of '=' and fails here too.
            if (key.empty() || at_ >= text_.size() || text_[at_] != '=')
                return fail(problem, "an attribute of <" + name + "> has no value", tagLine);
            ++at_;
            skipSpace();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
                return fail(problem, "the value of " + key + " in <" + name + "> is not quoted", tagLine);
            // Only the same quote ends the value, so the other kind may stand inside it as plain
            // text.
            const char quote = text_[at_++];
            const std::size_t valueStart = at_;
            while (at_ < text_.size() && text_[at_] != quote) step();
            if (at_ >= text_.size())
                return fail(problem, "the value of " + key + " in <" + name + "> is not closed", tagLine);
            // Decoding waits until the closing quote is found, so a "&quot;" inside cannot end the
            // value. Repeated keys are all kept, in written order.
            attributes.emplace_back(std::move(key), decodeEntities(text_.substr(valueStart, at_ - valueStart)));
            ++at_;
        }
        return addBmfontElement(name, attributes, tagLine, raw, problem);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::int32_t line_ = 1;
};

}  // namespace

bool parseBmfontXml(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem) {
    return Scanner(bytes).parse(raw, problem);
}

}  // namespace gridfont::detail
