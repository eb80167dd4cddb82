#include "jbig2/segment_walk.hpp"

namespace vl::imaging::detail {

namespace {

std::uint32_t read32(base::ByteSpan data, std::size_t at) {
  return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
         data[at + 3];
}

}  // namespace

std::optional<std::uint32_t> cut_off_segment(base::ByteSpan data) {
  constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;
  std::size_t at = 0;
  while (at < data.size()) {
    if (data.size() - at < 6) return data.size() - at >= 4 ? std::optional(read32(data, at)) : std::nullopt;
    const std::uint32_t number = read32(data, at);
    const bool long_page = (data[at + 4] & 0x40) != 0;
    std::size_t p = at + 5;
    // Referred-to segments: a count of up to 4 in the top bits, or 7 and a
    // 29-bit count followed by one retain bit per segment and one more.
    std::uint64_t referred = data[p] >> 5;
    if (referred == 7) {
      if (data.size() - p < 4) return number;
      referred = read32(data, p) & 0x1FFFFFFF;
      p += 4 + (referred + 8) / 8;
    } else {
      p += 1;
    }
    const std::uint64_t reference_size = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
    const std::uint64_t rest = referred * reference_size + (long_page ? 4 : 1) + 4;
    if (p > data.size() || data.size() - p < rest) return number;
    p += static_cast<std::size_t>(rest);
    const std::uint32_t length = read32(data, p - 4);
    if (length == kUnknownLength) return std::nullopt;
    if (data.size() - p < length) return number;
    at = p + length;
  }
  return std::nullopt;
}

}  // namespace vl::imaging::detail
