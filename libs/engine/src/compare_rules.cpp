// The white pixel, quadrilaterals, font classes, file stems, cell lengths.
#include "engine/compare_rules.hpp"

#include <algorithm>
#include <cstdint>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vl::engine::compare {

bool is_white_pixel(std::span<const std::uint8_t, 4> rgba) {
  return std::all_of(rgba.begin(), rgba.end(), [](std::uint8_t v) { return v == 255; });
}

std::array<double, 8> quad_from_rect(const std::array<double, 4>& rect) {
  const auto [x0, y0, x1, y1] = rect;
  return {x0, y1, x1, y1, x0, y0, x1, y0};
}

FontStyle font_style(std::string_view font_name) {
  // The words are ASCII, so folding ASCII case finds every spelling of them.
  const std::string lower = base::ascii_lower(font_name);
  const auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
  return {has("bold") || has("black") || has("heavy"), has("italic") || has("oblique")};
}

std::string export_stem(std::string_view display_name) {
  while (display_name.ends_with(".pdf")) display_name.remove_suffix(4);
  return std::string(display_name);
}

bool too_long_for_cell(std::string_view text) {
  const std::string_view trimmed = base::utf8::trim(text);
  std::size_t count = 0;
  for (std::size_t at = 0; at < trimmed.size() && count <= kMaxCellChars; ++count) base::utf8::next_char(trimmed, at);
  return count > kMaxCellChars;
}

}  // namespace vl::engine::compare
