// RC4, the stream cipher of the revision 2 to 4 security handler.
// Thread-safety: a pure function; any number of calls may run at once.
#pragma once

#include "base/bytes.hpp"

namespace vl::crypt::rc4 {

// Encrypts or decrypts (the same operation) data under key. An empty key
// returns the data unchanged; key bytes past the 256th have no effect.
base::ByteVec apply(base::ByteSpan key, base::ByteSpan data);

}  // namespace vl::crypt::rc4
