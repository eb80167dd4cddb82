// interp::Operator: the standard content operators as an enumeration,
// expanded from the one operator list.
#pragma once

#include <cstdint>
#include <string_view>

namespace vl::interp {

enum class Operator : std::uint8_t {
#define VL_CONTENT_OPERATOR(constant, keyword) constant,
#include "content/operators.def"
#undef VL_CONTENT_OPERATOR
  kUnknown,
};

// The operator a keyword names; kUnknown for any other keyword.
Operator operator_from_keyword(std::string_view keyword);
std::string_view keyword_of(Operator op);

}  // namespace vl::interp
