// A soft mask boxed down to the size a codec decoded its image's colours
// at. The colours come reduced by a whole factor when the image is drawn
// small; a mask at full size beside them would be filtered on its own, a
// full-size pass over opacity the page never shows, and then combined with
// the colours through a mask. Boxed to the colours' grid, colour and
// opacity are filtered as one.
#pragma once

#include <cstdint>
#include <optional>

#include "interp/image.hpp"

namespace vl::interp::detail {

// alpha (Gray, at its declared size) boxed to width × height on the grid
// a codec reduces by: target pixel (i, j) is the rounded mean of source
// pixels [i·fx, (i+1)·fx) × [j·fy, (j+1)·fy) cut by the source's edges,
// fx the smallest factor with ceil(alpha.width / fx) == width (fy alike).
// None when there are no such factors (or their box is over 16 × 16), when
// the sizes are the same, when the result would be fewer pixels than the
// hint draws (0 in the hint: full resolution), or without memory. The
// result keeps alpha's flags and covers the same declared grid.
std::optional<ImagePixels> box_mask_to(const ImagePixels& alpha, std::uint32_t width, std::uint32_t height,
                                       const ImageHint& hint);

}  // namespace vl::interp::detail
