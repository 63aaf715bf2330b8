// pcf_fuzzer: one input = the bytes of one PCF file, gzip-compressed or not (as systems
// ship them). A gzip input is inflated with gunzipBytes under a cap of 64 MiB first (one
// that does not inflate, or passes the cap, ends the run); then readPcf. Whatever the
// bytes: no crash, leak or read outside the input; a font read has every glyph's rows
// inside its bits and inside the limits, and a refusal names its place and a byte inside
// the input (one_bit_checks.h). A file read must look like PCF to the format test.
#include <cstddef>
#include <cstdint>

#include "fontlib/detail/one_bit_font.h"
#include "fuzz/one_bit_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gridfont::fuzz::fuzzOneBitFile("pcf_fuzzer", gridfont::detail::readPcf, gridfont::detail::looksLikePcf, data, size);
    return 0;
}
