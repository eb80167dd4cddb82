// Keys of the form dictionaries that only the value, action and script
// operations use. They
// live here rather than with the file layer's names so that adding them
// does not rebuild every library.
#pragma once

#include <string_view>

namespace vl::forms::detail {

inline constexpr std::string_view kCalculationOrder = "CO";
inline constexpr std::string_view kRichValue = "RV";
inline constexpr std::string_view kAction = "Action";
inline constexpr std::string_view kUrl = "URL";

}  // namespace vl::forms::detail
