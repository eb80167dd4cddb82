// ECDSA verification on brainpoolP512r1 with the library's own checks of
// key and signature form before the arithmetic (OpenSSL's EC_GROUP).
#pragma once

#include "base/bytes.hpp"

namespace vl::sign::ec512 {

enum class Verdict { Valid, Invalid, Unusable };

// key: 129 bytes, 0x04 then x and y; signature: 128 bytes, r then s.
// Unusable for a key or signature of the wrong form or off the curve;
// Invalid for r or s out of 1..n-1 or a signature that does not verify.
Verdict verify(base::ByteSpan public_key, base::ByteSpan digest, base::ByteSpan signature);

}  // namespace vl::sign::ec512
