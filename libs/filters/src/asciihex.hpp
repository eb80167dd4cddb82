// ASCIIHexDecode.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "step_result.hpp"

namespace vl::filters::asciihex {

// Value of a hexadecimal digit of either case.
std::optional<std::uint8_t> hex_digit(std::uint8_t b);

// White space is skipped anywhere; '>' or the end of the input ends the data;
// a lone final digit counts as its high nibble.
StepResult decode(base::ByteSpan input, std::uint64_t limit);

}  // namespace vl::filters::asciihex
