// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4),
// one line, as JSON messages carry pictures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::base {

std::string base64_encode(ByteSpan bytes);
// The bytes of padded standard base64 text; none for any other character,
// a length that is not a multiple of 4, or misplaced padding.
std::optional<ByteVec> base64_decode(std::string_view text);

}  // namespace vl::base
