// The walk of a filter chain behind filters::decode and
// filters::decode_tolerant.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter.hpp"
#include "filters/filter_error.hpp"
#include "step_result.hpp"

namespace vl::filters::detail {

enum class Mode {
  Strict,    // corrupt data fails the call
  Tolerant,  // a corrupt step hands its partial output to the next one
};

// Refuses a chain with an undecodable filter before decoding anything, then
// runs the steps in order, each under the same limit; the last one is told
// the size_hint.
base::Result<base::ByteVec, FilterError> decode_chain(const Chain& chain, base::ByteSpan data, std::uint64_t limit,
                                                      Mode mode, std::uint64_t size_hint = 0);

// One filter with its parameters; size_hint is the output expected after
// its predictor, 0 when unknown.
StepResult decode_step(const Filter& filter, const DecodeParams& params, base::ByteSpan input, std::uint64_t limit,
                       std::uint64_t size_hint = 0);

// The predictor after a codec, also over the partial output of a failed
// codec; the codec's error is the one that stays.
StepResult with_predictor(StepResult codec, const DecodeParams& params, std::string_view filter_name);

}  // namespace vl::filters::detail
