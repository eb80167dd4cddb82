// What one decoder of a chain returns, and the helpers every decoder uses to
// build failures and to respect its output limit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "filters/filter_error.hpp"

namespace vl::filters {

using StepResult = base::Result<base::ByteVec, FilterFailure>;

namespace detail {

inline base::Err<FilterFailure> corrupt(std::string_view filter, std::string message, base::ByteVec partial) {
  return base::err(FilterFailure{FilterError::corrupt(std::string(filter), std::move(message)), std::move(partial)});
}

inline base::Err<FilterFailure> limit_exceeded(std::uint64_t limit) {
  return base::err(FilterFailure{FilterError::limit_exceeded(limit), {}});
}

// True when appending `more` bytes to `size` would pass `limit`.
inline bool passes_limit(std::size_t size, std::uint64_t more, std::uint64_t limit) {
  return more > limit || size > limit - more;
}

// How much to reserve up front: the decoder's estimate, never above limit.
inline std::size_t presize(std::uint64_t estimate, std::uint64_t limit) {
  return static_cast<std::size_t>(std::min({estimate, limit, std::uint64_t{std::numeric_limits<std::size_t>::max()}}));
}

// Two lower-case hexadecimal digits, as the error messages show a byte.
inline std::string hex_byte(std::uint8_t b) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

inline std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return a != 0 && b > kMax / a ? kMax : a * b;
}

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace detail
}  // namespace vl::filters
