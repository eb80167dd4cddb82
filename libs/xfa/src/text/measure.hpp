// A text's width kept as it grows by one character: the same number as
// measuring the whole text again, so breaking a long word stays linear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "xfa/text.hpp"

namespace vl::xfa::text {

struct Measure {
  std::int64_t thousandths = 0;
  std::size_t chars = 0;

  void add(char32_t ch);
  double width(const Font& font) const;
};

}  // namespace vl::xfa::text
