// Text decoding: bytes as they are, or UTF-8 with U+FFFD for every malformed part.
#include "fontlib/detail/text_decoding.h"

namespace gridfont::detail {

namespace {

// The range the second byte of a sequence must fall in, by its lead byte: this is what
// rules out overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
struct LeadRule {
    int continuation;  // bytes after the lead
    unsigned char secondLow, secondHigh;
};

bool leadRule(unsigned char lead, LeadRule& rule) {
    if (lead >= 0xC2 && lead <= 0xDF) rule = {1, 0x80, 0xBF};
    else if (lead == 0xE0) rule = {2, 0xA0, 0xBF};
    else if (lead == 0xED) rule = {2, 0x80, 0x9F};
    else if (lead >= 0xE1 && lead <= 0xEF) rule = {2, 0x80, 0xBF};
    else if (lead == 0xF0) rule = {3, 0x90, 0xBF};
    else if (lead >= 0xF1 && lead <= 0xF3) rule = {3, 0x80, 0xBF};
    else if (lead == 0xF4) rule = {3, 0x80, 0x8F};
    else return false;
    return true;
}

}  // namespace

char32_t decodeNext(std::string_view text, std::size_t& pos, TextEncoding encoding) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos++);
    if (encoding == TextEncoding::Bytes || lead < 0x80) return lead;
    LeadRule rule{};
    if (!leadRule(lead, rule)) return ReplacementCharacter;
    char32_t code = lead & (0x3F >> rule.continuation);
    for (int i = 0; i < rule.continuation; ++i) {
        if (pos >= text.size()) return ReplacementCharacter;
        const unsigned char next = byte(pos);
        const unsigned char low = i == 0 ? rule.secondLow : 0x80;
        const unsigned char high = i == 0 ? rule.secondHigh : 0xBF;
        // The byte that breaks the sequence is not consumed: it starts the next character.
        if (next < low || next > high) return ReplacementCharacter;
        code = (code << 6) | (next & 0x3F);
        ++pos;
    }
    return code;
}

}  // namespace gridfont::detail
