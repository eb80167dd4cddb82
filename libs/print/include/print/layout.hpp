// The sheet layout: print settings and the displayed sizes of a document's
// pages turned into the sheets to print. Numbers only: no PDF object is
// touched, so the print dialog's preview calls it directly.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "print/error.hpp"
#include "print/settings.hpp"

namespace vl::print {

// Every layout keeps pages inside the sheet inset by this on every side.
inline constexpr double kPrintableInset = 18;

struct Size {
  double width = 0;
  double height = 0;
};

// sizes[i] is page i's displayed size. Pages of the selection beyond the
// sizes are dropped; the first problem met fails with its message, and no
// sheet is returned.
base::Result<std::vector<Sheet>, Error> layout_sheets(std::span<const Size> sizes, const Settings& settings);

// The paper turned to the orientation: Portrait (short, long), Landscape
// (long, short), Auto landscape when the hint says so.
std::pair<double, double> orient_paper(const Paper& paper, Orientation orientation, bool landscape_hint);
// The scale fitting the page into the area; 1 for a page without area.
double fit_scale(double page_width, double page_height, double area_width, double area_height);
// The page scaled and centred in cell; rotated a quarter turn
// counter-clockwise when rotate is set. The clip is the whole page.
Placement place_page(std::uint64_t page, double width, double height, const cos::Rect& cell, double scale, bool rotate);

}  // namespace vl::print
