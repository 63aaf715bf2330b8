// What every PCF and PSF read must give, whatever the bytes (pcf_fuzzer, psf_fuzzer): a
// font whose glyphs lie inside its bits and inside the limits, or a refusal that says why
// and names a byte inside the input.
#pragma once

#include <cstdint>
#include <span>

#include "fontlib/detail/one_bit_font.h"

namespace gridfont::fuzz {

// Aborts (naming `fuzzer` and the check) when a successful read's font breaks a rule.
void checkOneBitFont(const char* fuzzer, const detail::OneBitFont& font, std::uint64_t inputSize);

// Aborts when a refusal says nothing or names a byte past the input.
void checkOneBitProblem(const char* fuzzer, const detail::OneBitProblem& problem, std::uint64_t inputSize);

// A reader of one format.
using OneBitRead = bool (*)(std::span<const std::uint8_t>, detail::OneBitFont&, detail::OneBitProblem&);

// One fuzz input of a binary one-bit format (PCF, PSF): inflated under a cap of 64 MiB when
// it is gzip (one that does not inflate, or passes the cap, ends the run), then read with
// `read` and checked; a file read must also pass the format's first-bytes test `looksLike`.
using OneBitSniff = bool (*)(std::span<const std::uint8_t>);
void fuzzOneBitFile(const char* fuzzer, OneBitRead read, OneBitSniff looksLike, const std::uint8_t* data,
                    std::size_t size);

}  // namespace gridfont::fuzz
