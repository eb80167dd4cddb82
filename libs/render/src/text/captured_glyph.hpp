// The glyphs a text pass captured, and how they are grouped and laid out:
// ordinary text in four orientations, text at an oblique angle, and text
// set along a curve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/text/text_glyph.hpp"

namespace vl::render::text {

// The axis orientation of a glyph's writing vector (dx, dy) in page space.
enum class DirectionClass : std::uint8_t {
  LeftToRight = 0,  // |dx| >= |dy|, dx >= 0
  TopToBottom = 1,  // |dx| < |dy|, dy > 0
  RightToLeft = 2,  // |dx| >= |dy|, dx < 0
  BottomToTop = 3,  // |dx| < |dy|, dy <= 0
};

DirectionClass direction_class(double dx, double dy);

struct UnitVector {
  double x = 1;
  double y = 0;
};

struct CapturedGlyph {
  UnitVector unit_direction;
  DirectionClass direction_class = DirectionClass::LeftToRight;
  TextGlyph glyph;
};

// Box of (x0, y0, x1, y1) in 64-bit floats.
struct Extent {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// The quad seen along unit direction d: from where the glyph starts to
// where it ends, and across from the least to the most.
Extent extent_along(const TextGlyph& glyph, UnitVector d);

// More than about 8.6 degrees away from both axes.
bool is_oblique(UnitVector d);
// Same way and within about 8.6 degrees.
bool same_direction(UnitVector d, UnitVector e);
// b carries on the text of a: same direction, on its line, not too far on.
bool continues(const CapturedGlyph& a, const CapturedGlyph& b);
// The end of the run of captures from start on that carry on one another.
std::size_t run_end(const std::vector<CapturedGlyph>& captured, std::size_t start);

// The reading order of one group.
struct GroupLayout {
  std::vector<std::size_t> order;  // indices into the captured list
  std::vector<std::uint32_t> lines;
  std::vector<bool> space_before;
  // Smallest page-space y0 among the members.
  float key = std::numeric_limits<float>::infinity();
};

// Lays out the members with their boxes replaced by frame_boxes (one per
// member, in the group's reading frame), words parted by the page's word
// space (page_word_space_of).
GroupLayout layout_group(const std::vector<CapturedGlyph>& captured, const std::vector<std::size_t>& members,
                         const std::vector<Rect>& frame_boxes, float word_space);

// How wide the page spaces its words (render::text::page_word_space),
// measured along each run of captures that carry on one another, so that
// the page's text in any order parts words alike.
float page_word_space_of(const std::vector<CapturedGlyph>& captured);

}  // namespace vl::render::text
