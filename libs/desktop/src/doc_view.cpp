/*
 * Fits a page into an area given in points: the tighter side sets the scale, and the rectangle is
 * built back from the whole pixel extents and centred.
 */
#include "desktop/doc_view.hpp"

#include <algorithm>
#include <cmath>

#include "render/raster/scale.hpp"

namespace vl::desktop {

PageFit fit_page(float width, float height, Rect area, float pixels_per_point) {
  PageFit fit;
  const float area_width = std::max(area[2] - area[0], 1.0f);
  const float area_height = std::max(area[3] - area[1], 1.0f);
  // Negated comparisons refuse NaN along with zero and negative sizes; the caller gets the default
  // fit.
  if (!(width > 0) || !(height > 0)) return fit;
  // A 600 by 800 page in a 900 by 800 area gives min(1.5, 1) = 1.
  const float points_per_page_point = std::min(area_width / width, area_height / height);
  fit.scale = render::raster::max_scale(width, height, points_per_page_point * pixels_per_point);
  fit.pixel_width = render::raster::pixel_extent(width, fit.scale);
  fit.pixel_height = render::raster::pixel_extent(height, fit.scale);
  const float shown_width = static_cast<float>(fit.pixel_width) / pixels_per_point;
  const float shown_height = static_cast<float>(fit.pixel_height) / pixels_per_point;
  // On whole pixels, so the picture is shown one pixel to one pixel.
  const float x = std::round((area[0] + (area_width - shown_width) / 2) * pixels_per_point) / pixels_per_point;
  const float y = std::round((area[1] + (area_height - shown_height) / 2) * pixels_per_point) / pixels_per_point;
  fit.rect = {x, y, x + shown_width, y + shown_height};
  return fit;
}

}  // namespace vl::desktop
