#include "strings.hpp"

#include "base/utf8.hpp"

namespace vl::cli {

std::string first_chars(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t count = 0; count < n && at < text.size(); ++count) at += base::utf8::read(text, at).length;
  return std::string(text.substr(0, at));
}

std::string pad_right(std::string_view text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) at += base::utf8::read(text, at).length;
  std::string out(text);
  if (count < n) out.append(n - count, ' ');
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace vl::cli
