// Properties the description reader must keep on any bytes whatever. A broken one prints
// what broke and aborts, which libFuzzer reports as a crash with the input saved.
#pragma once

#include <string>
#include <string_view>

namespace gridfont::fuzz {

[[noreturn]] void fail(const std::string& what);
inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

// Raw lines: readLine splits exactly where LF, CR LF and a lone CR end lines (compared
// with a splitter written here), and reading the same bytes from a file or from memory
// gives the same lines.
void checkLines(std::string_view bytes, const std::string& fileName);

// Setting lines and their words, walked to the end of the bytes: no line end inside a
// line, blank and comment lines only at the end, numbers that agree with settingNumber
// and survive being written back, drawing modes never 0.
void checkSettings(std::string_view bytes);

}  // namespace gridfont::fuzz
