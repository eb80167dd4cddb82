#include "jbig2/segment_walk.hpp"

#include <algorithm>

#include "base/big_endian.hpp"

namespace vl::imaging::detail {

namespace {

bool is_text_region(std::uint8_t type) { return type == 4 || type == 6 || type == 7; }

// A text region's data: the region information (17 bytes: width, height,
// x, y, flags), its own flags (2 bytes), the Huffman table choices (2
// bytes, with Huffman coding), the refinement template's pixels (4 bytes,
// with refinement by template 0), then the number of instances.
void check_text_region(base::ByteSpan region, SegmentWalk& walk) {
  if (region.size() < 19) return;
  const std::uint64_t area = std::uint64_t{base::load_u32_be(region.data())} * base::load_u32_be(region.data() + 4);
  const unsigned flags = (unsigned{region[17]} << 8) | region[18];
  const bool huffman = (flags & 1) != 0;
  const bool refinement = (flags & 2) != 0;
  const bool template0 = (flags & 0x8000) == 0;
  const std::size_t at = 19 + (huffman ? 2 : 0) + (refinement && template0 ? 4 : 0);
  if (region.size() < at + 4) return;
  const std::uint64_t instances = base::load_u32_be(region.data() + at);
  walk.instances += instances;
  walk.instances_beyond_area = walk.instances_beyond_area || instances > area;
}

}  // namespace

SegmentWalk walk_segments(base::ByteSpan data) {
  constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;
  SegmentWalk walk;
  std::size_t at = 0;
  while (at < data.size()) {
    if (data.size() - at < 6) {
      if (data.size() - at >= 4) walk.cut_off = base::load_u32_be(data.data() + at);
      return walk;
    }
    const std::uint32_t number = base::load_u32_be(data.data() + at);
    const std::uint8_t type = data[at + 4] & 0x3F;
    const bool long_page = (data[at + 4] & 0x40) != 0;
    std::size_t p = at + 5;
    // Referred-to segments: a count of up to 4 in the top bits, or 7 and a
    // 29-bit count followed by one retain bit per segment and one more.
    std::uint64_t referred = data[p] >> 5;
    if (referred == 7) {
      if (data.size() - p < 4) {
        walk.cut_off = number;
        return walk;
      }
      referred = base::load_u32_be(data.data() + p) & 0x1FFFFFFF;
      p += 4 + (referred + 8) / 8;
    } else {
      p += 1;
    }
    const std::uint64_t reference_size = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
    const std::uint64_t rest = referred * reference_size + (long_page ? 4 : 1) + 4;
    if (p > data.size() || data.size() - p < rest) {
      walk.cut_off = number;
      return walk;
    }
    Segment segment{number, type, {}, 0, 0};
    segment.referred.reserve(static_cast<std::size_t>(referred));
    for (std::uint64_t i = 0; i < referred; ++i, p += reference_size) {
      const std::uint8_t* r = data.data() + p;
      segment.referred.push_back(reference_size == 1   ? r[0]
                                 : reference_size == 2 ? std::uint32_t{base::load_u16_be(r)}
                                                       : base::load_u32_be(r));
    }
    p += static_cast<std::size_t>(rest - referred * reference_size);
    const std::uint32_t length = base::load_u32_be(data.data() + p - 4);
    if (length == kUnknownLength) return walk;
    if (is_text_region(type)) check_text_region(data.subspan(p, std::min<std::size_t>(length, data.size() - p)), walk);
    if (data.size() - p < length) {
      walk.cut_off = number;
      return walk;
    }
    at = p + length;
    walk.segment_ends.push_back(at);
    segment.data_at = p;
    segment.data_length = length;
    walk.segments.push_back(std::move(segment));
  }
  return walk;
}

}  // namespace vl::imaging::detail
