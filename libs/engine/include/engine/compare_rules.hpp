// Small rules shared by blank-page scans, marked differences and office
// export: the white pixel, the highlight quadrilateral of a rectangle, the
// bold and italic classes of a font name, the stem of exported files and
// the longest text a spreadsheet cell holds. Pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vl::engine::compare {

// The most characters a spreadsheet cell holds.
inline constexpr std::size_t kMaxCellChars = 32767;

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool operator==(const FontStyle&) const = default;
};

// Only opaque white (255, 255, 255, 255).
bool is_white_pixel(std::span<const std::uint8_t, 4> rgba);
// x0, y1, x1, y1, x0, y0, x1, y0: the /QuadPoints order of markup.
std::array<double, 8> quad_from_rect(const std::array<double, 4>& rect);
// Bold for "bold", "black" or "heavy", italic for "italic" or "oblique",
// anywhere in the name whatever its case.
FontStyle font_style(std::string_view font_name);
// The display name without every trailing ".pdf" (case-sensitive).
std::string export_stem(std::string_view display_name);
// More than kMaxCellChars characters once trimmed.
bool too_long_for_cell(std::string_view text);

}  // namespace vl::engine::compare
