// The signature font: the handwriting script face that typed signatures are
// drawn with, compiled into the program (never looked up on the system).
#pragma once

#include "base/bytes.hpp"

namespace vl::fonts::detail {

base::ByteSpan signature_font();

}  // namespace vl::fonts::detail
