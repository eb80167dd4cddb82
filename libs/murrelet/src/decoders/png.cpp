/*
 * Undoes PNG row filters on data laid out as one filter byte followed by row_length bytes,
 * returning the rows joined without their filter bytes. Two buffers alternate as the current and
 * the previous row.
 */
#include "decoders/png.hpp"

#include <algorithm>
#include <new>

#include "filters/predictor.hpp"

namespace vl::murrelet::png {

base::Result<base::ByteVec, std::string> decode_frame(base::ByteSpan data, std::size_t bytes_per_pixel,
                                                      std::size_t row_length) {
  if (data.empty()) return base::ByteVec{};
  // One row needs row_length + 1 bytes. The check also keeps that sum from wrapping in the
  // reservation below.
  if (row_length >= data.size()) return base::err(std::string("PNG predictor row is longer than the data"));
  base::ByteVec prev, cur, out;
  try {
    // The row above the first one counts as all zeros.
    prev.assign(row_length, 0);
    cur.assign(row_length, 0);
    out.reserve(data.size() / (row_length + 1) * row_length + row_length);
  } catch (const std::bad_alloc&) {
    return base::err(std::string("cannot reserve memory for PNG predictor rows"));
  }
  std::size_t p = 0;
  while (p < data.size()) {
    std::uint8_t type = data[p];
    if (type > 4) return base::err("invalid PNG filter type (" + std::to_string(type) + ")");
    ++p;
    if (data.size() - p < row_length) return base::err(std::string("failed to fill whole buffer"));
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(p), row_length, cur.begin());
    p += row_length;
    filters::predictor::undo_png_row(type, bytes_per_pixel, prev, cur);
    out.insert(out.end(), cur.begin(), cur.end());
    // The decoded row becomes the reference for the next, and the old buffer is overwritten.
    std::swap(prev, cur);
  }
  return out;
}

}  // namespace vl::murrelet::png
