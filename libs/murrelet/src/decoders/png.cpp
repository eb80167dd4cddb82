#include "decoders/png.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace vl::murrelet::png {

std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  int e = int{a} + int{b} - int{c};
  int da = std::abs(e - a), db = std::abs(e - b), dc = std::abs(e - c);
  if (da <= db && da <= dc) return a;
  if (db <= dc) return b;
  return c;
}

void unfilter(std::uint8_t filter_type, std::size_t bytes_per_pixel, base::ByteSpan prev,
              std::span<std::uint8_t> cur) {
  const std::size_t n = cur.size();
  const std::size_t b = std::min(bytes_per_pixel, n);
  auto add = [](std::uint8_t x, int y) { return static_cast<std::uint8_t>(x + y); };
  switch (filter_type) {
    case 1:
      for (std::size_t i = b; i < n; ++i) cur[i] = add(cur[i], cur[i - b]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) cur[i] = add(cur[i], prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < b; ++i) cur[i] = add(cur[i], prev[i] / 2);
      for (std::size_t i = b; i < n; ++i) cur[i] = add(cur[i], (int{cur[i - b]} + int{prev[i]}) / 2);
      break;
    case 4:
      for (std::size_t i = 0; i < b; ++i) cur[i] = add(cur[i], paeth(0, prev[i], 0));
      for (std::size_t i = b; i < n; ++i) cur[i] = add(cur[i], paeth(cur[i - b], prev[i], prev[i - b]));
      break;
    default:
      break;
  }
}

base::Result<base::ByteVec, std::string> decode_frame(base::ByteSpan data, std::size_t bytes_per_pixel,
                                                      std::size_t row_length) {
  if (data.empty()) return base::ByteVec{};
  if (row_length >= data.size()) return base::err(std::string("PNG predictor row is longer than the data"));
  base::ByteVec prev, cur, out;
  try {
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
    unfilter(type, bytes_per_pixel, prev, cur);
    out.insert(out.end(), cur.begin(), cur.end());
    std::swap(prev, cur);
  }
  return out;
}

}  // namespace vl::murrelet::png
