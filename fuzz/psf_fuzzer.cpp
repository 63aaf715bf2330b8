// psf_fuzzer: one input = the bytes of one PSF 1 or PSF 2 file, gzip-compressed or not, as
// in pcf_fuzzer: inflated under a cap of 64 MiB when it is gzip, then readPsf. Whatever the
// bytes: no crash, leak or read outside the input; a font read has every glyph inside its
// bits and inside the limits, and a refusal names its place and a byte inside the input
// (one_bit_checks.h). A file read must look like PSF to the format test.
#include <cstddef>
#include <cstdint>

#include "fontlib/detail/one_bit_font.h"
#include "fuzz/one_bit_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gridfont::fuzz::fuzzOneBitFile("psf_fuzzer", gridfont::detail::readPsf, gridfont::detail::looksLikePsf, data, size);
    return 0;
}
