// The library's own PDF keys that only it reads and writes.
#pragma once

#include <string_view>

namespace vl::xfa::pdf {

// A check box's (on, off) data values, as the widget output stores them.
inline constexpr std::string_view kVLItems = "VLItems";
// The presence and access overrides of form scripts, and their two maps.
inline constexpr std::string_view kVLXfaOverrides = "VLXfaOverrides";
inline constexpr std::string_view kPresence = "Presence";
inline constexpr std::string_view kAccess = "Access";

}  // namespace vl::xfa::pdf
