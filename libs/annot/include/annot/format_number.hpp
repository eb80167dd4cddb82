// The number text of everything the annotation library prints: appearance
// streams, default appearance strings and rich text.
#pragma once

#include "content/number_text.hpp"

namespace vl::annot {

// At most three decimals, trailing zeros and point removed, never "-0";
// see content::format_number.
using content::format_number;

}  // namespace vl::annot
