// Trimming texts the library reads or is given.
#pragma once

#include <string>
#include <string_view>

namespace vl::annot::detail {

// Without Unicode white space at either end.
std::string trim_white_space(std::string_view text);

// The text of a state reply: "{state} set by {author}", "unknown" standing
// for an empty author.
std::string set_by_text(std::string_view state, std::string_view author);

}  // namespace vl::annot::detail
