// ASCII85Decode.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"
#include "step_result.hpp"

namespace vl::filters::ascii85 {

// An optional leading "<~" is skipped; "~" or the end of the input ends the
// data; "z" stands for four zero bytes between groups.
StepResult decode(base::ByteSpan input, std::uint64_t limit);

}  // namespace vl::filters::ascii85
