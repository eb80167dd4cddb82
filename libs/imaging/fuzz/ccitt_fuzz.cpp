// CCITT fax decoding with parameters taken from the input's first bytes:
// never a crash, and every image handed back is consistent with them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/ccitt.hpp"

namespace vl::imaging {

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Layout: K selector, flags (end of line, byte align, end of block,
// BlackIs1, then four bits of damaged rows allowed), columns (2 bytes),
// rows (0: absent), then the data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  CcittParams p;
  p.k = static_cast<std::int32_t>(data[0] % 5) - 1;
  p.end_of_line = (data[1] & 1) != 0;
  p.encoded_byte_align = (data[1] & 2) != 0;
  p.end_of_block = (data[1] & 4) != 0;
  p.black_is_1 = (data[1] & 8) != 0;
  p.damaged_rows_before_error = data[1] >> 4;
  p.columns = 1 + ((std::uint32_t{data[2]} << 8 | data[3]) % 4096);
  p.rows = data[4];
  Limits limits;
  limits.max_pixels = 1 << 22;
  const auto decoded = decode_ccitt(base::ByteSpan(data + 5, size - 5), p, limits);
  if (!decoded) return 0;
  const BilevelImage& image = decoded.value().image;
  require(image.width == p.columns);
  require(image.height > 0);
  require(p.rows == 0 || image.height <= p.rows);
  require(std::uint64_t{image.width} * image.height <= limits.max_pixels);
  require(image.rows.size() == image.stride() * image.height);
  // Bits past the last column are 0.
  if (image.width % 8 != 0) {
    const std::uint8_t pad = static_cast<std::uint8_t>(0xFFu >> (image.width % 8));
    for (std::uint32_t y = 0; y < image.height; ++y) require((image.rows[(y + 1) * image.stride() - 1] & pad) == 0);
  }
  return 0;
}

}  // namespace vl::imaging
