// Unsigned decimal fields of cross-reference data and object headers.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/bytes.hpp"

namespace vl::cos::detail {

// Digits only, with an optional leading '+' when plus_allowed; none when
// anything else is there or the value does not fit T.
template <typename T>
std::optional<T> parse_unsigned(base::ByteSpan token, bool plus_allowed) {
  std::string_view t = base::as_chars(token);
  if (plus_allowed && !t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  T v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace vl::cos::detail
