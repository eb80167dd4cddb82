// Bytes written as hexadecimal digits in tests: key and hash vectors, and
// readable failure messages.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::testkit {

// Lower-case digits, two a byte.
std::string to_hex(base::ByteSpan bytes);

// Pairs of digits of either case; a final single digit is ignored.
base::ByteVec from_hex(std::string_view hex);

}  // namespace vl::testkit
