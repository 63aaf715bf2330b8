// Whole files into seam-allocated blocks (see file_bytes.h).
#include "runtime/detail/file_bytes.h"

#include <cstdio>
#include <limits>

#include "runtime/detail/allocation.h"
#include "runtime/detail/regular_file.h"

namespace gridfont::detail {

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

bool ByteBlock::resize(std::size_t bytes) {
    if (bytes == size_) return true;
    if (bytes == 0) {
        clear();
        return true;
    }
    // Not zeroed, as the header says: every caller writes the bytes it asks for (a file's
    // contents, inflated data), so clearing megabytes first would be wasted.
    void* grown = reallocateBytes(data_, bytes);
    if (grown == nullptr) return false;
    data_ = static_cast<std::uint8_t*>(grown);
    size_ = bytes;
    return true;
}

void ByteBlock::clear() {
    releaseBytes(data_);
    data_ = nullptr;
    size_ = 0;
}

FileRead readFileBytes(const char* path, std::uint64_t cap, ByteBlock& out) {
    out.clear();
    const RegularFile opened = openRegularFile(path);
    if (opened.file == nullptr) return FileRead::Missing;
    if ((cap != 0 && opened.size > cap) || opened.size > std::numeric_limits<std::size_t>::max() / 2) {
        std::fclose(opened.file);
        return FileRead::TooLarge;
    }
    const auto size = static_cast<std::size_t>(opened.size);
    FileRead result = FileRead::Read;
    if (size > 0) {
        if (!out.resize(size) || std::fread(out.data(), 1, size, opened.file) != size) result = FileRead::Unreadable;
    }
    // A file that grew after it was opened is read as long as it was then: the cap holds.
    std::fclose(opened.file);
    if (result != FileRead::Read) out.clear();
    return result;
}

std::size_t readFileHead(const char* path, std::span<std::uint8_t> out) {
    const RegularFile opened = openRegularFile(path);
    if (opened.file == nullptr) return 0;
    const std::size_t got = std::fread(out.data(), 1, out.size(), opened.file);
    std::fclose(opened.file);
    return got;
}

}  // namespace gridfont::detail
