// ui.screenshot: the region in points, its conversion to the picture's
// pixels and the PNG answer.
#pragma once

#include <optional>

#include "base/result.hpp"
#include "desktop/control/channel.hpp"
#include "desktop/doc_view.hpp"
#include "shell/context.hpp"

namespace vl::desktop::control {

// The "region" member: four numbers (others passed over) with x1 > x0 and
// y1 > y0; fails with "region must be [x0, y0, x1, y1] in points".
base::Result<Rect, std::string> parse_region(const Json& value);

// {"png_base64", "width", "height", "pixels_per_point"} of the region (the
// whole picture without one), or "the region is outside the window".
Answer screenshot_png(const shell::WindowImage& image, const std::optional<Rect>& region, float pixels_per_point);

}  // namespace vl::desktop::control
