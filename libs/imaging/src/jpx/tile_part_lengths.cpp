#include "jpx/tile_part_lengths.hpp"

#include <vector>

#include "base/big_endian.hpp"
#include "jpx/image_size_marker.hpp"

namespace vl::imaging::detail {

namespace {

// SOT: the marker, Lsot, Isot, then Psot counted from the marker.
constexpr std::size_t kPsotAt = 6;
constexpr std::size_t kSotSize = 12;

// Where the codestream's tile-parts that run past its end start. Every SOT
// marker is looked at, not only those a walk by the segments' lengths
// reaches: OpenJPEG steps over a segment it does not know byte by byte to
// the next marker, so a made-up length hides nothing from it. Coded data
// never holds the marker (its bit stuffing keeps a byte after 0xFF below
// 0x90), and a match inside a header segment only shortens a number that
// OpenJPEG would not read as a length.
std::vector<std::size_t> overrunning_tile_parts(base::ByteSpan c) {
  std::vector<std::size_t> found;
  for (std::size_t at = 2; c.size() >= kSotSize && at <= c.size() - kSotSize; ++at) {
    if (c[at] != 0xFF || c[at + 1] != 0x90) continue;
    const std::uint32_t length = base::load_u32_be(c.data() + at + kPsotAt);
    if (length > c.size() - at) found.push_back(at);
  }
  return found;
}

}  // namespace

std::optional<base::ByteVec> with_tile_parts_in_data(base::ByteSpan data) {
  const auto codestream = codestream_of(data);
  if (!codestream) return std::nullopt;
  const std::vector<std::size_t> overrunning = overrunning_tile_parts(*codestream);
  if (overrunning.empty()) return std::nullopt;
  base::ByteVec copy(data.begin(), data.end());
  const auto start = static_cast<std::size_t>(codestream->data() - data.data());
  for (const std::size_t sot : overrunning) {
    const auto length = static_cast<std::uint32_t>(codestream->size() - sot);
    for (std::size_t i = 0; i < 4; ++i) {
      copy[start + sot + kPsotAt + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    }
  }
  return copy;
}

}  // namespace vl::imaging::detail
