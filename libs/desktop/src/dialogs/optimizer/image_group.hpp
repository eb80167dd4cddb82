// One image group of the PDF Optimizer (colour or greyscale images): the
// downsampling row, then the compression and, for JPEG, the quality.
#pragma once

#include <string_view>

#include "desktop/widgets.hpp"
#include "optimize/options.hpp"

namespace vl::desktop::optimizer {

// heading: English; salt ("color", "gray") keeps the group's fields and
// boxes apart from the other group's.
void image_group(Widgets& widgets, std::string_view heading, std::string_view salt, optimize::ImageSettings& settings);

}  // namespace vl::desktop::optimizer
