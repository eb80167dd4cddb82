// ASCIIHexDecode.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "step_result.hpp"

namespace vl::filters::asciihex {

// White space is skipped anywhere; '>' or the end of the input ends the data;
// a lone final digit counts as its high nibble.
StepResult decode(base::ByteSpan input, std::uint64_t limit);

}  // namespace vl::filters::asciihex
