// The TIFF and PNG predictors that may follow FlateDecode and LZWDecode,
// over whole streams.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter.hpp"
#include "filters/predictor.hpp"
#include "step_result.hpp"

namespace vl::filters::predictor {

// PNG predictors: one filter type byte before each row.
StepResult undo_png(const Geometry& geometry, base::ByteSpan data, std::string_view filter_name);

// Undoes the predictor the parameters name on the output of `filter_name`.
StepResult apply(const DecodeParams& params, base::ByteVec data, std::string_view filter_name);

}  // namespace vl::filters::predictor
