// The positions every tool takes and reports: points from the top-left
// corner of the page as displayed (its rotation applied), x to the right,
// y down, mapped to and from the page's PDF user space through its display
// transform (one pixel taken as one point). The helpers check nothing: a
// rectangle of no size, off the page or not finite passes through; the
// tools say what they refuse.
#pragma once

#include <array>

#include <nlohmann/json.hpp>

#include "colour_text.hpp"
#include "render/inspect/opened_document.hpp"

namespace vl::automation::conventions {

using Point = std::array<double, 2>;
// x0, y0, x1, y1.
using Rect = std::array<double, 4>;

Point to_pdf_point(const render::inspect::PageGeometry& page, Point tool);
// Both corners mapped, then ordered in single precision.
Rect to_pdf_rect(const render::inspect::PageGeometry& page, const Rect& tool);
// The displayed rectangle's corners mapped one by one: upper-left,
// upper-right, lower-left, lower-right as displayed, the order of a
// QuadPoints entry.
std::array<double, 8> to_pdf_quad(const render::inspect::PageGeometry& page, const Rect& tool);
// Both corners mapped, ordered, each value rounded to hundredths (halves
// away from zero).
Rect from_pdf_rect(const render::inspect::PageGeometry& page, const Rect& pdf);
// from_pdf_rect as the listings write it: a JSON array of four numbers, a
// value that is not finite written as null.
nlohmann::json listed_rect(const render::inspect::PageGeometry& page, const Rect& pdf);
// The value rounded to hundredths, halves away from zero: how sizes and
// positions are reported.
double hundredths(double v);

// The PDF top-left corner of a 20-point icon box whose displayed top-left
// corner is at the point.
Point icon_anchor_to_pdf(const render::inspect::PageGeometry& page, Point tool);

}  // namespace vl::automation::conventions
