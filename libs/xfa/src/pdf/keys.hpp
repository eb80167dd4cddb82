// The library's own PDF keys that only it reads and writes.
#pragma once

#include <string_view>

namespace vl::xfa::pdf {

// A check box's (on, off) data values, as the widget output stores them.
inline constexpr std::string_view kVLItems = "VLItems";

}  // namespace vl::xfa::pdf
