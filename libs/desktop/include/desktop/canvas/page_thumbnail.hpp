// The picture of one page shown small, as the organise grid and the
// Inspector's Pages tab show it: the canvas's own image of the page when
// it is about the size wanted, else the grid image rendered for it, and
// the wish for a better grid image when neither will do.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/canvas/page_images.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/models/grid_thumbnails.hpp"

namespace vl::desktop::canvas {

// The texture to paint for the page `wanted` pixels across (none yet);
// a page in reach that lacks a good one adds its wish to wishes.
const Texture* page_thumbnail(const DocView& view, std::uint64_t page, float page_width, float wanted, bool in_reach,
                              std::vector<organise::GridWish>& wishes);

}  // namespace vl::desktop::canvas
