// The status word of a file that could not be opened.
#pragma once

#include <string>
#include <string_view>

namespace vl::cli::check {

// The first four words of the error, joined by "-" and in lower case: "the
// page tree could not be read" gives "the-page-tree-could".
std::string open_error_status(std::string_view error);

}  // namespace vl::cli::check
