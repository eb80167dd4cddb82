#include "desktop/models/text_format.hpp"

namespace vl::desktop {

// The three enumerations list the alignments in one order, so a value
// passes from one to another unchanged.
static_assert(static_cast<int>(edit::text::Align::Justify) == static_cast<int>(TextAlign::Justify) &&
              static_cast<int>(edit::text::Align::Center) == static_cast<int>(TextAlign::Center));
static_assert(static_cast<int>(edit::added::Align::Justify) == static_cast<int>(TextAlign::Justify) &&
              static_cast<int>(edit::added::Align::Center) == static_cast<int>(TextAlign::Center));

edit::text::Align paragraph_align(TextAlign align) { return static_cast<edit::text::Align>(align); }
edit::added::Align added_align(TextAlign align) { return static_cast<edit::added::Align>(align); }
TextAlign format_align(edit::added::Align align) { return static_cast<TextAlign>(align); }

}  // namespace vl::desktop
