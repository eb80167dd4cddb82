// The window's words for a group move of page objects that did not
// happen: what the object selection says, and what a refused move's edit
// says when it is applied.
#pragma once

#include <string_view>

namespace vl::desktop {

inline constexpr std::string_view kNotMoved =
    "These objects could not be moved. Select them again and try a smaller move.";

// The English sentence shown for a group move the engine refused.
std::string_view move_error_message(std::string_view engine_text);

}  // namespace vl::desktop
