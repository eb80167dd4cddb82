// Stamps drawn by the program: typed-signature outlines, placed pictures,
// fill-and-sign marks and the 22 labelled stamps.
#pragma once

#include <optional>
#include <string>

#include "annot/rgb.hpp"
#include "annot/stamp_kind.hpp"
#include "cos/dictionary.hpp"
#include "cos/rect.hpp"
#include "cos/stream.hpp"

namespace vl::annot::appearance {

// VLPictureRotate (an integer, 0 when absent or not whole) reduced to
// 0..359 and lowered to a multiple of 90.
int picture_rotation(const cos::Dictionary& annotation);

// The labelled stamp of kind over box (x0 < x1, y0 < y1): a tag for the
// signing group, a rounded box for the others, the label in Helvetica Bold
// and the optional by-line in Helvetica beneath it. resources (holding
// ExtGState GS0 when opacity is below 1) is taken over and gets the fonts.
cos::Stream stamp_appearance(const cos::Rect& box, StampKind kind, const Rgb& color,
                             const std::optional<std::string>& by_line, double opacity, cos::Dictionary resources);

}  // namespace vl::annot::appearance
