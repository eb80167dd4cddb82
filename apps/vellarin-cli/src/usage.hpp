// The usage text and the version banner, exactly as users see them.
#pragma once

#include <string_view>

namespace vl::cli {

// Twenty-three lines joined by line feeds, with no line feed after the last.
extern const std::string_view kUsage;
extern const std::string_view kVersionBanner;

}  // namespace vl::cli
