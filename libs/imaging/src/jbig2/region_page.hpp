// Pages made only of generic and generic refinement regions, decoded here
// when one of them is an intermediate generic region: jbig2dec 0.19 skips
// those, and a refinement of one then draws nothing or noise.
#pragma once

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_error.hpp"
#include "imaging/jbig2.hpp"
#include "imaging/limits.hpp"
#include "jbig2/segment_walk.hpp"

namespace vl::imaging::detail {

// Whether the stream (walked) needs this decoder and holds nothing it
// cannot decode: arithmetic-coded regions of known length on one page of
// known height, no globals.
bool wants_region_page(base::ByteSpan data, const SegmentWalk& walk, const SegmentWalk& globals);

// The first page. Regions over the pixel budget, a page or intermediate
// results over the codec memory, or more region pixels than four pages at
// the budget are refused; a stop abandons the decode between rows.
base::Result<Jbig2Page, ImageError> decode_region_page(base::ByteSpan data, const SegmentWalk& walk,
                                                       const Limits& limits, const Jbig2Stop& stop);

}  // namespace vl::imaging::detail
