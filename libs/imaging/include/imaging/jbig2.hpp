// JBIG2 decoding of /JBIG2Decode data (embedded streams, no file header)
// through jbig2dec, with the /JBIG2Globals stream's segments; pages of
// generic and refinement regions that keep an intermediate generic region,
// which jbig2dec cannot, are decoded by the library's own region decoder.
//
// Each call has its own decoder contexts and allocator: safe to call from
// many threads at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "imaging/image_error.hpp"
#include "imaging/limits.hpp"
#include "imaging/sample_image.hpp"

namespace vl::imaging {

struct Jbig2Page {
  // The first page of the stream, with PDF's polarity: 0 bits are black.
  BilevelImage image;
  std::vector<std::string> warnings;
};

// Asked between segments, whenever jbig2dec reports and whenever it
// allocates; true abandons the decode (its page ran out of time, say).
// Called on the decoding thread.
using Jbig2Stop = std::function<bool()>;

// `globals` is empty when the image has no /JBIG2Globals. Damaged data
// gives the page as far as it was decoded, with warnings; the call fails
// when no page came out at all. The library's memory is capped by
// limits.max_codec_memory and all it allocates over the decode by
// limits.max_jbig2_allocated, its text regions' symbol instances (the
// globals' included) by limits.max_jbig2_instances, and a page over the
// pixel budget is refused.
base::Result<Jbig2Page, ImageError> decode_jbig2(base::ByteSpan data, base::ByteSpan globals, const Limits& limits = {},
                                                 const Jbig2Stop& stop = {});

}  // namespace vl::imaging
