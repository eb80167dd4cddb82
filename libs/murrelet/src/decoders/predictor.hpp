// Predictors applied after Flate and LZW decoding: TIFF predictor 2 and the
// PNG predictors 10 to 15, chosen by the stream's decode parameters.
#pragma once

#include "base/bytes.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"

namespace vl::murrelet::detail {

// `params` is the stream's /DecodeParms when it is a direct dictionary, else
// nullptr (no predictor).
Result<base::ByteVec> apply_predictor(base::ByteVec data, const Dictionary* params);

// TIFF predictor 2 over rows of `columns` samples of `colors` components.
Result<base::ByteVec> tiff_predictor(base::ByteVec data, std::uint64_t columns, std::uint64_t colors,
                                     std::uint64_t bits_per_component);

}  // namespace vl::murrelet::detail
