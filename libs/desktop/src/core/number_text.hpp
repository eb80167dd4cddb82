// Numbers and switches as the setting overrides write them: no white
// space, an optional "+", decimal digits (and for floats what from_chars
// reads).
#pragma once

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::desktop {

// The integer reader's rules: an optional "+", then decimal digits only.
template <typename T>
base::Result<T, std::string> read_unsigned(std::string_view text) {
  if (text.empty()) return base::err(std::string("cannot parse integer from empty string"));
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return base::err(std::string("invalid digit found in string"));
  }
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return base::err(std::string("number too large to fit in target type"));
  if (error != std::errc() || end != text.data() + text.size()) {
    return base::err(std::string("invalid digit found in string"));
  }
  return value;
}

// The number reader's rules, no white space allowed.
template <typename T>
base::Result<T, std::string> read_number(std::string_view text) {
  if (text.empty()) return base::err(std::string("cannot parse float from empty string"));
  if (text.front() == '+') text.remove_prefix(1);
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    return text.front() == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return base::err(std::string("invalid float literal"));
  }
  return value;
}

// Every trailing "%" removed, the rest read as a 32-bit number.
inline base::Result<float, std::string> read_percentage(std::string_view text) {
  while (text.ends_with('%')) text.remove_suffix(1);
  return read_number<float>(text);
}

// True for the word `on`, false for `off`, none for any other.
inline std::optional<bool> read_switch(std::string_view value, std::string_view on, std::string_view off) {
  if (value == on) return true;
  if (value == off) return false;
  return std::nullopt;
}

}  // namespace vl::desktop
