// Page geometry: the visible box, rotation, UserUnit and the matrix from the
// displayed page back to page space. The dictionary passed in is normally
// that of a model::Page, so inherited boxes and rotation are seen. None of
// these fails: missing or malformed values give the stated defaults.
#pragma once

#include <utility>

#include "content/matrix.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/rect.hpp"

namespace vl::model {

// US Letter in points: the media box of a page without a readable one.
inline constexpr cos::Rect kDefaultMediaBox{0, 0, 612, 792};

// The media box clipped by the crop box; the media box when the two do not
// overlap with a positive area.
cos::Rect crop_box(const cos::Dictionary& page, const cos::Document& document);
// /Rotate reduced to 0, 90, 180 or 270 (a multiple of 90 rounded down).
int rotation(const cos::Dictionary& page, const cos::Document& document);
// /UserUnit within kMinUserUnit .. kMaxUserUnit; 1 when absent or invalid.
double user_unit(const cos::Dictionary& page, const cos::Document& document);

// Maps the displayed page (origin at its lower-left corner, the page shown
// turned clockwise by rotation degrees) onto rect in page space.
content::Matrix rotation_matrix(int rotation, const cos::Rect& rect);
// Display space (in UserUnit-scaled points) to page space.
content::Matrix page_matrix(const cos::Dictionary& page, const cos::Document& document);
// (width, height) of the displayed page in points, UserUnit applied.
std::pair<double, double> display_size(const cos::Dictionary& page, const cos::Document& document);

}  // namespace vl::model
