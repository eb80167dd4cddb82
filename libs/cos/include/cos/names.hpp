// PDF names as constants: names::kLength is "Length". The list lives in
// cos/names.def so that each key is spelled once.
#pragma once

#include <string_view>

namespace vl::cos::names {

#define COS_NAME(id) inline constexpr std::string_view k##id = #id;
#include "cos/names.def"
#undef COS_NAME

}  // namespace vl::cos::names
