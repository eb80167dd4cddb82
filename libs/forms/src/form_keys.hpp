// Keys of the form dictionaries that only the value operations use. They
// live here rather than with the file layer's names so that adding them
// does not rebuild every library.
#pragma once

#include <string_view>

namespace vl::forms::detail {

inline constexpr std::string_view kCalculationOrder = "CO";
inline constexpr std::string_view kRichValue = "RV";

}  // namespace vl::forms::detail
