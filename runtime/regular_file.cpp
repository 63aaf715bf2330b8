// Regular files only: open without blocking, test the kind on the open descriptor (no
// window between a test and the open), then read as usual.
#include "runtime/detail/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridfont::detail {

RegularFile openRegularFile(const char* path) {
    if (path == nullptr) return {};
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return {};
    }
    // Back to blocking reads (regular files never block, but stdio expects the usual mode).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return {};
    }
    return {file, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace gridfont::detail
