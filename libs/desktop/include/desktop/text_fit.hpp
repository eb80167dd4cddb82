// Shortening a text to fit: characters taken off its end one at a time
// (never inside one), each candidate ending in the ellipsis.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vl::desktop {

// The first candidate that fits, the ellipsis alone when none does.
std::string shorten_to_fit(std::string_view text, std::string_view ellipsis,
                           const std::function<bool(std::string_view)>& fits);

}  // namespace vl::desktop
