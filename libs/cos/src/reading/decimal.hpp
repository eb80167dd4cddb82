// Unsigned decimal fields of cross-reference data and object headers.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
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

// The two numbers of an object header ("N G obj"), read alike by every
// reader of headers, so that a header one of them takes for an object is
// an object to all: digits with an optional leading '+'. The number must
// fit 64 bits and is clamped to 32.
inline std::optional<std::uint32_t> header_object_number(base::ByteSpan token) {
  const auto v = parse_unsigned<std::uint64_t>(token, true);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(*v, 0xFFFFFFFFu));
}

// Generations run 0..65535. A larger one is damage, not a reason to lose
// the object: it is clamped, and one too long even for 64 bits counts as
// 0, as the generation of such a reference does.
inline std::optional<std::uint16_t> header_generation(base::ByteSpan token) {
  std::string_view t = base::as_chars(token);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const auto v = parse_unsigned<std::uint64_t>(token, true);
  return static_cast<std::uint16_t>(v ? std::min<std::uint64_t>(*v, 0xFFFFu) : 0);
}

}  // namespace vl::cos::detail
