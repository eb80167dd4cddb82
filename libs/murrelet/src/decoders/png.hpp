// PNG predictor rows (filter types None, Sub, Up, Average, Paeth) as used by
// Flate and LZW streams with /Predictor 10 to 15.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::murrelet::png {

// Undoes the filter of every row; `row_length` excludes the filter byte.
// Fails with a text on malformed data; no partial result.
base::Result<base::ByteVec, std::string> decode_frame(base::ByteSpan data, std::size_t bytes_per_pixel,
                                                      std::size_t row_length);

// Undoes one row in place against the previous row. filter_type is 0..4.
void unfilter(std::uint8_t filter_type, std::size_t bytes_per_pixel, base::ByteSpan previous,
              std::span<std::uint8_t> current);

std::uint8_t paeth(std::uint8_t left, std::uint8_t above, std::uint8_t upper_left);

}  // namespace vl::murrelet::png
