// The paragraph the layout benchmarks lay out: words of three scripts (Latin, Greek,
// Cyrillic and Czech accents), repeated up to 1,000 characters (code points), cut at a
// space, in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gridfont::bench {

inline std::string paragraph(std::size_t& characters) {
    const std::vector<std::string> words = {
        "The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog.", "Ξεσκεπάζω", "την",
        "ψυχοφθόρα", "βδελυγμία.", "Съешь", "же", "ещё", "этих", "мягких", "французских", "булок,",
        "Příliš", "žluťoučký", "kůň", "úpěl", "ďábelské", "ódy."};
    std::string text;
    characters = 0;
    for (std::size_t i = 0;; ++i) {
        const std::string& w = words[i % words.size()];
        std::size_t n = 0;
        for (unsigned char c : w) n += (c & 0xC0) != 0x80;
        if (characters + n + 1 > 1000) break;
        text += w + " ";
        characters += n + 1;
    }
    while (characters < 1000) text += ".", ++characters;
    return text;
}

}  // namespace gridfont::bench
