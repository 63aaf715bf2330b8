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

// The read of `bytes` with `read`, and the checks above on its outcome.
using OneBitRead = bool (*)(std::span<const std::uint8_t>, detail::OneBitFont&, detail::OneBitProblem&);
void readAndCheck(const char* fuzzer, OneBitRead read, std::span<const std::uint8_t> bytes);

}  // namespace gridfont::fuzz
