// Selecting page text with the pointer: a glyph range dragged across
// text, a word, a line or the whole page by repeated clicks, shift-click
// to extend, and a rectangle for a column. A selection lies on one page;
// the pointer input of one frame on one page changes it. Pure logic on
// the page's extracted text, so tests run it without a window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "render/text/page_text.hpp"

namespace vl::desktop::canvas {

using PagePoint = std::array<float, 2>;  // page units: points from the top-left, y down

// Glyph indices; either may be the larger, both are selected.
struct GlyphSelection {
  std::size_t anchor = 0;
  std::size_t focus = 0;
  bool operator==(const GlyphSelection&) const = default;
};

// The press point and the current point of a column drag.
struct ColumnSelection {
  PagePoint first{};
  PagePoint second{};
  bool operator==(const ColumnSelection&) const = default;
};

struct TextSelection {
  std::uint64_t page = 0;
  std::variant<GlyphSelection, ColumnSelection> mode;

  // Rectangles in page units to fill: one per line run of a range, the
  // glyph boxes inside a column.
  std::vector<render::Rect> highlight_rects(const render::text::PageText& text) const;
  // Empty when nothing is covered.
  std::string text(const render::text::PageText& text) const;
  bool operator==(const TextSelection&) const = default;
};

// The glyph whose box holds the point, edges included.
std::optional<std::size_t> glyph_under(const render::text::PageText& text, PagePoint point);

// One frame's pointer on one page, the pointer inside the page.
struct SelectionInput {
  std::uint64_t page = 0;
  PagePoint point{};
  bool over_link = false;
  bool column_mode = false;  // the column tool, or Alt held
  bool drag_started = false;
  // Where the drag was pressed, when that lies on this page.
  std::optional<PagePoint> press_on_page;
  bool dragging = false;
  bool drag_stopped = false;
  // Clicks ended this frame: 0 none, 1 single, 2 double, 3 triple or more.
  std::uint32_t clicks = 0;
  bool shift = false;
  bool quick_tool_active = false;
};

enum class SelectionCursor : std::uint8_t { Default, Text, Crosshair };

// Applies the input to the selection and the click count kept between
// frames; returns the cursor to show over this point.
SelectionCursor select_text(std::optional<TextSelection>& selection, std::uint32_t& click_count,
                            const render::text::PageText& text, const SelectionInput& input);

}  // namespace vl::desktop::canvas
