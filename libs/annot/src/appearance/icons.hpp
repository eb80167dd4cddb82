// The fixed 20 by 20 icons of sticky notes and file attachments.
#pragma once

#include <string>
#include <string_view>

#include "annot/rgb.hpp"

namespace vl::annot::appearance {

// "Comment" draws a speech balloon; every other name a page with a folded
// corner. Filled with color, outlined in dark grey.
std::string note_icon(std::string_view name, const Rgb& color);
// "Paperclip", "Graph" and "Tag" draw their pictures; every other name a
// push pin. Filled and stroked with color.
std::string attachment_icon(std::string_view name, const Rgb& color);

}  // namespace vl::annot::appearance
