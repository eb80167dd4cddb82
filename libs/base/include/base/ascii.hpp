// ASCII case folding for the names, keywords and options the program
// compares: locale-free (std::tolower follows the C locale a library may
// change) and leaving every byte above 127 alone, so UTF-8 stays intact.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vl::base {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace vl::base
