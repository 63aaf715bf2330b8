// The outermost frame of every program's and tool's main: whatever escapes the program's
// own steps (std::bad_alloc when memory runs out in a container, any other
// std::exception) ends the program with one sentence on stderr and exit status 1, never
// through std::terminate. A program names the file it is working on (setProgramFile) so
// that the sentence can say which ("fontconv: font.fnt: out of memory"). Header-only: the
// programs link different variants of the libraries. Nothing here allocates.
#pragma once

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace gridfont::programs {

namespace guarded_main_detail {
inline char file[512] = {};
}

// Remembers the file the program works on from now on (cut to 511 bytes); null forgets it.
inline void setProgramFile(const char* name) noexcept {
    guarded_main_detail::file[0] = '\0';
    if (name != nullptr) std::strncat(guarded_main_detail::file, name, sizeof guarded_main_detail::file - 1);
}

// run() is the program's main body; its exit status is returned, or 1 after the sentence.
template <class Run>
int guardedMain(const char* program, Run&& run) noexcept {
    const char* why = "out of memory";
    try {
        return run();
    } catch (const std::bad_alloc&) {
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (guarded_main_detail::file[0] != '\0') std::fprintf(stderr, "%s: %s: %s\n", program, guarded_main_detail::file, why);
    else std::fprintf(stderr, "%s: %s\n", program, why);
    return 1;
}

}  // namespace gridfont::programs
