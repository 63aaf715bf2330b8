// Opening input files by name, for every reader of outside files (descriptions, BMP and
// PNG pictures). Only regular files are opened: a FIFO, a terminal, a device such as
// /dev/zero or /dev/stdin, or a directory fails at once, as a missing file does, instead
// of blocking the process or feeding it bytes without end.
#pragma once

#include <cstdint>
#include <cstdio>

namespace gridfont::detail {

struct RegularFile {
    std::FILE* file = nullptr;  // open for binary reading; null: not opened
    std::uint64_t size = 0;     // the length the file had when it was opened
};

// The file, opened for reading without blocking on it (a FIFO without a writer would),
// when it is a regular file; else nothing is left open and file is null.
RegularFile openRegularFile(const char* path);

}  // namespace gridfont::detail
