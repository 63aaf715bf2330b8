// The one reader of whole files: every file the library reads in one piece (pictures,
// BMFont, BDF, PCF and PSF files) comes through readFileBytes, held to a cap from
// <gridfont/limits.h> that is tested against the file's size before anything is
// allocated, into a ByteBlock taken through the allocation seam (allocation.h), so that
// the limits tests see every byte. Only regular files are opened (regular_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gridfont::detail {

// Bytes owned through the allocation seam; move-only.
class ByteBlock {
public:
    ByteBlock() = default;
    ByteBlock(ByteBlock&& other) noexcept : data_(other.data_), size_(other.size_) { other.data_ = nullptr, other.size_ = 0; }
    ByteBlock& operator=(ByteBlock&& other) noexcept;
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;
    ~ByteBlock() { clear(); }

    // Makes the block `bytes` long, keeping what it held (new bytes not zeroed); false,
    // the block unchanged, when memory runs out.
    [[nodiscard]] bool resize(std::size_t bytes);
    // Releases the bytes.
    void clear();
    // Hands the block to the caller (released with std::free, as every block of the
    // allocation seam can be); the ByteBlock is left empty.
    [[nodiscard]] std::uint8_t* release() {
        std::uint8_t* block = data_;
        data_ = nullptr;
        size_ = 0;
        return block;
    }

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

enum class FileRead {
    Read,        // the whole file is in the block
    Missing,     // it does not exist, or is not a regular file, or cannot be opened
    TooLarge,    // it is longer than the cap (nothing was allocated)
    Unreadable,  // reading failed, or memory ran out
};

// Reads the file whole into `out` when it is at most `cap` bytes (0: no cap).
FileRead readFileBytes(const char* path, std::uint64_t cap, ByteBlock& out);

// The first bytes of a file (up to out.size()), for telling its kind; the count read, 0
// when it cannot be opened.
std::size_t readFileHead(const char* path, std::span<std::uint8_t> out);

}  // namespace gridfont::detail
