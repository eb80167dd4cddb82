// The image objects a page shows, each where it is drawn, as the
// interpreter meets them: in the page's content, in the forms it paints,
// in the cells of its tiling patterns (the first cell of each pattern) and
// in its annotations' appearances. Inline images and the bitmaps of Type 3
// glyphs are not objects of their own and are left out. Each says whether
// it is the scan of the text over it: text lies on it, and all of that
// text is invisible (recognised words over their own page image).
#pragma once

#include <cstddef>
#include <vector>

#include "cos/object_id.hpp"
#include "cos/rect.hpp"
#include "interp/cache.hpp"
#include "interp/document.hpp"

namespace vl::engine::detail {

struct DrawnImage {
  cos::ObjectId id;
  // The bounds of the image as drawn, in points of the displayed page
  // from its top-left corner, y down.
  cos::Rect box;
  bool scan_of_text = false;
};

// In drawing order, each image where it is first drawn (a marker a chart
// repeats is one image); images with no area are left out, and no more
// than limit are given.
std::vector<DrawnImage> drawn_images(const interp::Document& document, std::size_t page, interp::Cache& cache,
                                     std::size_t limit);

}  // namespace vl::engine::detail
