// pcf_fuzzer: one input = the bytes of one PCF file, gzip-compressed or not (as systems
// ship them). A gzip input is inflated with gunzipBytes under a cap of 64 MiB first (one
// that does not inflate, or passes the cap, ends the run); then readPcf. Whatever the
// bytes: no crash, leak or read outside the input; a font read has every glyph's rows
// inside its bits and inside the limits, and a refusal names its place and a byte inside
// the input (one_bit_checks.h). A file read must look like PCF to the format test.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fontlib/detail/gzip_bytes.h"
#include "fontlib/detail/one_bit_font.h"
#include "fuzz/one_bit_checks.h"

namespace {

constexpr std::uint64_t GunzipCap = 64u << 20;

bool readAsPcf(std::span<const std::uint8_t> bytes, gridfont::detail::OneBitFont& font,
               gridfont::detail::OneBitProblem& problem) {
    const bool read = gridfont::detail::readPcf(bytes, font, problem);
    if (read && !gridfont::detail::looksLikePcf(bytes)) {
        std::fprintf(stderr, "pcf_fuzzer: check failed: a file read does not look like PCF\n");
        std::abort();
    }
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    gridfont::detail::ByteBlock inflated;
    if (gridfont::detail::isGzip(bytes)) {
        if (gridfont::detail::gunzipBytes(bytes, GunzipCap, inflated) != gridfont::detail::Gunzip::Done) return 0;
        bytes = inflated.bytes();
    }
    gridfont::fuzz::readAndCheck("pcf_fuzzer", readAsPcf, bytes);
    return 0;
}
