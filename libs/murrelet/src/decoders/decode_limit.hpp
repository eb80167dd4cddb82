// The optional cap on decoded bytes shared by the stream decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/bytes.hpp"
#include "murrelet/error.hpp"

namespace vl::murrelet::detail {

using DecodeLimit = std::optional<std::uint64_t>;

// Decoders stop producing at limit + 1 bytes, so the check after them can
// tell an overflow from output of exactly `limit` bytes.
inline std::size_t output_cap(DecodeLimit limit) {
  if (!limit || *limit >= std::numeric_limits<std::size_t>::max() - 1) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(*limit) + 1;
}

inline bool exceeds(DecodeLimit limit, std::size_t size) { return limit && size > *limit; }

inline Status check_limit(DecodeLimit limit, std::size_t size) {
  if (exceeds(limit, size)) {
    return base::err(Error::decompress({DecompressError::Kind::MemoryLimitExceeded, {}, *limit}));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::murrelet::detail
