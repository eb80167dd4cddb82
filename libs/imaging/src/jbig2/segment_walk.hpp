// Walks the segment headers of an embedded JBIG2 stream before jbig2dec
// sees it. jbig2dec waits silently for the rest of a segment whose data is
// cut off, and decodes as many text-region symbol instances as a region
// asks for, whatever its data holds (arithmetic-coded data goes on past
// its end): the walk finds both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.hpp"

namespace vl::imaging::detail {

// One whole segment: its header's fields and where its data lies.
struct Segment {
  std::uint32_t number = 0;
  std::uint8_t type = 0;
  std::vector<std::uint32_t> referred;  // the segments it refers to
  std::size_t data_at = 0;
  std::size_t data_length = 0;
};

struct SegmentWalk {
  // The segment whose header or data runs past the end, if any.
  std::optional<std::uint32_t> cut_off;
  // The symbol instances all text regions ask for together, and whether
  // one asks for more than its region has pixels (no real page does).
  std::uint64_t instances = 0;
  bool instances_beyond_area = false;
  // Where each whole segment ends, in order: the data can be handed over
  // a segment at a time.
  std::vector<std::size_t> segment_ends;
  // The whole segments, in order.
  std::vector<Segment> segments;
};

// Stops quietly at a segment of unknown length (which only an immediate
// generic region may have).
SegmentWalk walk_segments(base::ByteSpan data);

}  // namespace vl::imaging::detail
