// The stock scripts of push buttons (print, reset the form, alert, open a
// web address, import an icon, move between pages) told from any other
// JavaScript.
#pragma once

#include <string_view>

#include "forms/field.hpp"

namespace vl::forms::af {

// The button action a script stands for; JavaScript with the trimmed
// script when it is none of the stock ones. Never fails.
ButtonAction parse_button_script(std::string_view script);

}  // namespace vl::forms::af
