// The standard content-stream operators as named constants, expanded from
// content/operators.def so that no operator keyword is spelled twice.
// Operations keep any keyword; these are only the ones the standard defines.
#pragma once

#include <array>
#include <string_view>

namespace vl::content::op {

#define VL_CONTENT_OPERATOR(constant, keyword) inline constexpr std::string_view constant = keyword;
#include "content/operators.def"
#undef VL_CONTENT_OPERATOR

// Every standard operator, in the order of the list.
inline constexpr std::array kStandardOperators = {
#define VL_CONTENT_OPERATOR(constant, keyword) constant,
#include "content/operators.def"
#undef VL_CONTENT_OPERATOR
};

}  // namespace vl::content::op
