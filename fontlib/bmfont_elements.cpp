// Elements of BMFont text and XML files into RawBmfont fields, and how a BMFont file is
// recognised (see bmfont_model.h).
#include "fontlib/detail/bmfont_elements.h"

#include <array>

namespace gridfont::detail {

namespace {

constexpr std::int64_t NumberLimit = std::int64_t{1} << 40;

struct FieldName {
    std::string_view name;
    BmfontField RawBmfontChar::*field;
};
constexpr std::array<FieldName, 10> CharFields = {{
    {"id", &RawBmfontChar::id}, {"x", &RawBmfontChar::x}, {"y", &RawBmfontChar::y},
    {"width", &RawBmfontChar::width}, {"height", &RawBmfontChar::height},
    {"xoffset", &RawBmfontChar::xoffset}, {"yoffset", &RawBmfontChar::yoffset},
    {"xadvance", &RawBmfontChar::xadvance}, {"page", &RawBmfontChar::page},
    {"chnl", &RawBmfontChar::chnl},
}};
struct KerningName {
    std::string_view name;
    BmfontField RawBmfontKerning::*field;
};
constexpr std::array<KerningName, 3> KerningFields = {{
    {"first", &RawBmfontKerning::first}, {"second", &RawBmfontKerning::second},
    {"amount", &RawBmfontKerning::amount},
}};
struct CommonName {
    std::string_view name;
    BmfontField RawBmfont::*field;
};
constexpr std::array<CommonName, 6> CommonFields = {{
    {"lineHeight", &RawBmfont::lineHeight}, {"base", &RawBmfont::base},
    {"scaleW", &RawBmfont::scaleW}, {"scaleH", &RawBmfont::scaleH},
    {"pages", &RawBmfont::pages}, {"packed", &RawBmfont::packed},
}};

bool numberInto(BmfontField& field, std::string_view element, const std::string& key,
                const std::string& value, std::int32_t line, BmfontProblem& problem) {
    field = bmfontNumber(value);
    if (field) return true;
    problem = {"the " + key + " of " + std::string(element) + " is not a number: \"" + value + "\"", line,
               std::string(element) + " " + key};
    return false;
}

}  // namespace

std::optional<std::int64_t> bmfontNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > NumberLimit) value = NumberLimit;
    }
    return negative ? -value : value;
}

bool addBmfontElement(std::string_view name, const BmfontAttributes& attributes, std::int32_t line,
                      RawBmfont& raw, BmfontProblem& problem) {
    if (name == "info") {
        // Only size is kept, and leniently (see bmfont_model.h): a size that is not a
        // number is left as not stated.
        for (const auto& [key, value] : attributes)
            if (key == "size") raw.infoSize = bmfontNumber(value);
    } else if (name == "common") {
        raw.hasCommon = true;
        raw.commonLine = line;
        for (const auto& [key, value] : attributes)
            for (const CommonName& f : CommonFields)
                if (key == f.name && !numberInto(raw.*f.field, name, key, value, line, problem)) return false;
    } else if (name == "page") {
        RawBmfontPage page;
        page.line = line;
        for (const auto& [key, value] : attributes) {
            if (key == "id" && !numberInto(page.id, name, key, value, line, problem)) return false;
            if (key == "file") page.file = value;
        }
        raw.pageList.push_back(std::move(page));
    } else if (name == "char") {
        RawBmfontChar c;
        c.line = line;
        for (const auto& [key, value] : attributes)
            for (const FieldName& f : CharFields)
                if (key == f.name && !numberInto(c.*f.field, name, key, value, line, problem)) return false;
        raw.chars.push_back(std::move(c));
    } else if (name == "kerning") {
        RawBmfontKerning k;
        k.line = line;
        for (const auto& [key, value] : attributes)
            for (const KerningName& f : KerningFields)
                if (key == f.name && !numberInto(k.*f.field, name, key, value, line, problem)) return false;
        raw.kernings.push_back(std::move(k));
    }
    return true;  // chars, kernings, pages, font and unknown elements: nothing to keep
}

std::optional<BmfontEncoding> bmfontEncodingOf(std::string_view bytes) {
    // Only the first bytes decide, so that a file is judged the same whether it is read
    // whole or sniffed (isBmfontFile reads no more than these).
    bytes = bytes.substr(0, BmfontSniffBytes);
    // Binary files of every version are taken as BMFont, so that an older version is
    // refused with a sentence saying so rather than read as a description.
    if (bytes.size() >= 4 && bytes.substr(0, 3) == "BMF" && bytes[3] >= 1 && bytes[3] <= 3)
        return BmfontEncoding::Binary;
    std::string_view rest = bytes;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    const std::size_t start = rest.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(start);
    if (rest.substr(0, 5) == "<?xml" || rest.substr(0, 5) == "<font") return BmfontEncoding::Xml;
    // A text file opens with its info or common line: a tag, a space, key=value.
    for (std::string_view tag : {"info ", "info\t", "common ", "common\t"})
        if (rest.substr(0, tag.size()) == tag && rest.substr(0, rest.find_first_of("\r\n")).find('=') !=
                                                     std::string_view::npos)
            return BmfontEncoding::Text;
    return std::nullopt;
}

bool parseBmfont(std::string_view bytes, RawBmfont& raw, BmfontProblem& problem) {
    const std::optional<BmfontEncoding> encoding = bmfontEncodingOf(bytes);
    if (!encoding) {
        problem = {"the file is not a BMFont file (text, XML or binary version 3)", 0, ""};
        return false;
    }
    raw = RawBmfont{};
    raw.encoding = *encoding;
    switch (*encoding) {
    case BmfontEncoding::Text: return parseBmfontText(bytes, raw, problem);
    case BmfontEncoding::Xml: return parseBmfontXml(bytes, raw, problem);
    case BmfontEncoding::Binary: return parseBmfontBinary(bytes, raw, problem);
    }
    return false;
}

}  // namespace gridfont::detail
