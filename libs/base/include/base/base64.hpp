// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4),
// one line, as JSON messages carry pictures.
#pragma once

#include <string>

#include "base/bytes.hpp"

namespace vl::base {

std::string base64_encode(ByteSpan bytes);

}  // namespace vl::base
