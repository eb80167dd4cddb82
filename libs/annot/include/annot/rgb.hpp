// annot::Rgb: a colour of a comment, its border, fill or text.
#pragma once

#include "content/rgb.hpp"

namespace vl::annot {

using content::Rgb;

}  // namespace vl::annot
