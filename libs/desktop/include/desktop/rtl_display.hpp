// Texts of a right-to-left language for a toolkit that draws every line
// left to right as stored: each line is put into the order it is seen in.
#pragma once

#include <string>
#include <string_view>

namespace vl::desktop::widgets {

// Whether the text holds a character of a right-to-left script (or an
// explicit right-to-left mark or embedding).
bool has_rtl(std::string_view text);

// The text unchanged when has_rtl is false; else each line (split at line
// feeds) in visual order for a right-to-left layout: right-to-left runs
// reversed with their brackets mirrored, Arabic letters in their joined
// presentation forms, combining marks kept after their base, bidirectional
// controls left out. Text that is not UTF-8 comes back unchanged.
std::string rtl_display(std::string_view text);

}  // namespace vl::desktop::widgets
