// RunLengthDecode.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "step_result.hpp"

namespace vl::filters::runlength {

// Length byte 128 or the end of the input ends the data.
StepResult decode(base::ByteSpan input, std::uint64_t limit);

}  // namespace vl::filters::runlength
