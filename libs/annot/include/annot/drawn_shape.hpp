// The geometry a comment drawn on a page gets from the points the pointer
// collected: a drawing, a line or arrow, a rectangle or oval, a polygon,
// cloud or polyline. Too small a shape gives none, so a slip of the
// pointer places nothing.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "annot/kind.hpp"
#include "annot/point.hpp"

namespace vl::annot {

// Lines shorter than this, and rectangles narrower or lower, are dropped.
inline constexpr double kMinDrawnExtent = 2;

// The prototype's kind (Pencil, Line, Rectangle, Oval, Polygon or PolyLine,
// its endings and cloudiness kept) with the points' geometry: one stroke
// through all of them (at least two); a line from the first to the last
// (at least kMinDrawnExtent apart); the box the first and last span (at
// least kMinDrawnExtent each way); all of them as vertices (three for a
// polygon, two for a polyline). None for any other kind or too few points.
std::optional<AnnotKind> shape_from_points(const AnnotKind& prototype, std::span<const Point> points);

// The box of a text box or callout holding the text at that font size,
// hanging below and right of the anchor: as wide as the widest line plus
// margins (40 to 300 points), as high as the wrapped lines plus margins.
Rect text_box_rect(Point anchor, std::string_view text, double font_size);

// Where a callout's line bends on its way from the tip to the box: half
// way from the tip to the box side facing it (the box's middle when the
// tip is within its width), at the box's vertical centre.
Point callout_knee(const Rect& box, Point tip);

// An inserted-text caret at a point on the text's baseline: 8 points wide,
// hanging 8 points below it.
Rect caret_rect(Point at);

}  // namespace vl::annot
