#include "annot/links.hpp"

#include <array>

#include "links/rules.hpp"

namespace vl::annot::links {

namespace {

// Tried in this order at each position.
constexpr std::array<std::string_view, 3> kPrefixes = {"http://", "https://", "www."};
constexpr std::string_view kWebScheme = "http://";
// An accepted address is longer than this many bytes.
constexpr std::size_t kShortestAddress = 6;

bool prefix_starts_at(std::u32string_view text, std::size_t at) {
  for (const std::string_view prefix : kPrefixes) {
    if (prefix_at(text, at, prefix)) return true;
  }
  return false;
}

}  // namespace

std::vector<WebAddress> find_web_addresses(std::u32string_view text) {
  std::vector<WebAddress> found;
  std::size_t i = 0;
  while (i < text.size()) {
    if ((i == 0 || is_boundary_char(text[i - 1])) && prefix_starts_at(text, i)) {
      std::size_t scan_end = i;
      while (scan_end < text.size() && is_address_char(text[scan_end])) ++scan_end;
      std::size_t j = scan_end;
      while (j > i && is_trailing_punctuation(text[j - 1])) --j;
      const std::string candidate = chars_to_text(text.substr(i, j - i));
      if (candidate.size() > kShortestAddress && candidate.find('.') != std::string::npos) {
        found.push_back({i, j, starts_with_www(candidate) ? std::string(kWebScheme) + candidate : candidate});
        i = j;
        continue;
      }
      // Every later start inside this run ends where it ends and keeps only
      // part of it, so it lacks a full stop or length as well: skip the run
      // rather than scan it again from each prefix ("http://http://...").
      i = scan_end;
      continue;
    }
    ++i;
  }
  return found;
}

}  // namespace vl::annot::links
