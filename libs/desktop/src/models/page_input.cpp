/*
 * Turns the text of a page box into a page index and writes the current page back as a number
 * counted from 1.
 */
#include "desktop/models/page_input.hpp"

#include <charconv>

namespace vl::desktop::page_input {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<std::uint64_t> page_for_text(std::string_view text,
                                           std::span<const render::inspect::PageGeometry> pages) {
  const std::string_view wanted = trimmed(text);
  if (wanted.empty()) return std::nullopt;
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  // The whole text must be a number in range, and it wins over labels: "3" is index 2 even if
  // another page is labelled "3". Text such as "12a", an overflowing number or one past the end
  // goes on to the label search.
  if (error == std::errc() && end == wanted.data() + wanted.size() && number >= 1 && number <= pages.size()) {
    return number - 1;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].label == wanted) return i;
  }
  return std::nullopt;
}

void follow_page(PageBox& box, std::uint64_t current) { box.text = std::to_string(current + 1); }

}  // namespace vl::desktop::page_input
