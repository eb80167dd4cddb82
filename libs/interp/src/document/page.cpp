#include "interp/page.hpp"

#include "model/page_geometry.hpp"

namespace vl::interp {

content::Matrix Page::initial_transform() const {
  // Display space with y up (model's convention) to page space, inverted,
  // then y flipped about the display height.
  content::Matrix to_page = model::rotation_matrix(rotation, visible_box);
  to_page.a /= user_unit;
  to_page.b /= user_unit;
  to_page.c /= user_unit;
  to_page.d /= user_unit;
  const content::Matrix to_display = to_page.invert().value_or(content::Matrix::identity());
  return to_display.multiply(content::Matrix{1, 0, 0, -1, 0, height});
}

}  // namespace vl::interp
