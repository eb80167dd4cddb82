#include "jpx/tile_part_lengths.hpp"

#include "base/big_endian.hpp"
#include "jpx/image_size_marker.hpp"

namespace vl::imaging::detail {

namespace {

constexpr std::uint16_t kStartOfTile = 0xFF90;
constexpr std::uint16_t kEndOfCodestream = 0xFFD9;
// SOT: the marker, Lsot, Isot, then Psot counted from the marker.
constexpr std::size_t kPsotAt = 6;
constexpr std::size_t kSotSize = 12;

// Where the codestream's tile-part that runs past its end starts, if one
// does. The walk stops, leaving the rest to OpenJPEG, at anything that is
// not a marker where one belongs.
std::optional<std::size_t> overrunning_tile_part(base::ByteSpan c) {
  std::size_t at = 2;  // past SOC
  while (c.size() - at >= 4) {
    const std::uint16_t marker = base::load_u16_be(c.data() + at);
    if ((marker >> 8) != 0xFF || marker == kEndOfCodestream) return std::nullopt;
    if (marker == kStartOfTile) {
      if (c.size() - at < kSotSize) return std::nullopt;
      const std::uint32_t length = base::load_u32_be(c.data() + at + kPsotAt);
      if (length == 0) return std::nullopt;  // to the end, as written
      if (length > c.size() - at) return at;
      if (length < kSotSize) return std::nullopt;
      at += length;
    } else {
      // A main header marker segment: the marker, then its length.
      at += 2 + base::load_u16_be(c.data() + at + 2);
    }
    if (at > c.size()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<base::ByteVec> with_tile_parts_in_data(base::ByteSpan data) {
  const auto codestream = codestream_of(data);
  if (!codestream) return std::nullopt;
  const auto sot = overrunning_tile_part(*codestream);
  if (!sot) return std::nullopt;
  base::ByteVec copy(data.begin(), data.end());
  const std::size_t at = static_cast<std::size_t>(codestream->data() - data.data()) + *sot + kPsotAt;
  const auto length = static_cast<std::uint32_t>(codestream->size() - *sot);
  for (int i = 0; i < 4; ++i)
    copy[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  return copy;
}

}  // namespace vl::imaging::detail
