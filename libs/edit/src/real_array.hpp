// Numbers the page editor stores in its records, written as reals.
#pragma once

#include <span>

#include "cos/object.hpp"

namespace vl::edit::detail {

inline cos::Object real_array(std::span<const double> values) {
  cos::Object::Array out;
  for (const double v : values) out.emplace_back(v);
  return out;
}

}  // namespace vl::edit::detail
