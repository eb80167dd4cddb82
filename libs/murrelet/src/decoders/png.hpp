// PNG predictor rows (filter types None, Sub, Up, Average, Paeth) as used by
// Flate and LZW streams with /Predictor 10 to 15. The row arithmetic is the
// filters library's; the framing differs by design: this reader wants whole
// rows and fails with no partial output where filters keeps a short last row
// and what decoded before a bad filter type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/predictor.hpp"

namespace vl::murrelet::png {

// Undoes the filter of every row; `row_length` excludes the filter byte.
// Fails with a text on malformed data; no partial result.
base::Result<base::ByteVec, std::string> decode_frame(base::ByteSpan data, std::size_t bytes_per_pixel,
                                                      std::size_t row_length);

using filters::predictor::paeth;

}  // namespace vl::murrelet::png
