// SipHash-1-3 (one compression round, three finalisation rounds): the keyed
// 64-bit hash that makes new file identifiers reproducible from a seed and
// that comparisons key words with.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace vl::cos {

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, base::ByteSpan data);

}  // namespace vl::cos
