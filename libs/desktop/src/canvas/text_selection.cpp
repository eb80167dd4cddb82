/*
 * Turns pointer input into a text selection, and a selection into highlight rectangles and text. A
 * selection is either a glyph range with both ends included, or two corners whose glyphs are
 * looked up in the page's text each time. select_text() keeps the selection and click count in the
 * caller's variables between calls, and handles drags before clicks.
 */
#include "desktop/canvas/text_selection.hpp"

#include <algorithm>

namespace vl::desktop::canvas {
namespace {

using render::text::PageText;

bool holds(const render::Rect& box, PagePoint p) {
  return p[0] >= box.x0 && p[0] <= box.x1 && p[1] >= box.y0 && p[1] <= box.y1;
}

std::vector<std::size_t> column_glyphs(const ColumnSelection& column, const PageText& text) {
  return text.glyphs_in_rect(column.first[0], column.first[1], column.second[0], column.second[1]);
}

// Spaces, tabs and line breaks alone do not count as text.
bool covers_text(const TextSelection& selection, const PageText& text) {
  const std::string covered = selection.text(text);
  return covered.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

std::vector<render::Rect> TextSelection::highlight_rects(const PageText& text) const {
  if (const auto* range = std::get_if<GlyphSelection>(&mode)) {
    // A backward drag leaves the focus before the anchor: anchor 7 and focus 3 give start 3 and an
    // exclusive end of 8. The end is clamped to the text's size, and a start beyond it selects
    // nothing.
    const std::size_t start = std::min(range->anchor, range->focus), last = std::max(range->anchor, range->focus);
    if (start >= text.size()) return {};
    return text.selection_rects(start, std::min(last + 1, text.size()));
  }
  return text.rects_for_glyphs(column_glyphs(std::get<ColumnSelection>(mode), text));
}

std::string TextSelection::text(const PageText& text) const {
  if (const auto* range = std::get_if<GlyphSelection>(&mode)) {
    const std::size_t start = std::min(range->anchor, range->focus), last = std::max(range->anchor, range->focus);
    if (start >= text.size()) return {};
    return text.text_range(start, std::min(last + 1, text.size()));
  }
  const std::vector<std::size_t> glyphs = column_glyphs(std::get<ColumnSelection>(mode), text);
  return glyphs.empty() ? std::string() : render::text::extract_text(text, glyphs);
}

std::optional<std::size_t> glyph_under(const PageText& text, PagePoint point) {
  // The nearest glyph is the likely one; overlapping boxes fall back to
  // the first that holds the point.
  if (const std::optional<std::size_t> nearest = text.glyph_at(point[0], point[1])) {
    if (holds(text.glyphs()[*nearest].bbox, point)) return nearest;
  }
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (holds(text.glyphs()[index].bbox, point)) return index;
  }
  return std::nullopt;
}

SelectionCursor select_text(std::optional<TextSelection>& selection, std::uint32_t& click_count, const PageText& text,
                            const SelectionInput& in) {
  const std::optional<std::size_t> under = glyph_under(text, in.point);
  const bool over_text = under.has_value();
  SelectionCursor cursor = SelectionCursor::Default;
  if (in.column_mode && !in.over_link) {
    cursor = SelectionCursor::Crosshair;
  } else if (over_text && !in.over_link) {
    cursor = SelectionCursor::Text;
  }
  // The selection starts at the press point, not where the pointer is now. A press on no glyph
  // clears the old selection unless columns are being selected.
  if (in.drag_started && in.press_on_page && !in.over_link) {
    const PagePoint q = *in.press_on_page;
    if (in.column_mode) {
      selection = TextSelection{in.page, ColumnSelection{q, in.point}};
    } else if (const std::optional<std::size_t> pressed = glyph_under(text, q)) {
      selection = TextSelection{in.page, GlyphSelection{*pressed, *pressed}};
    } else {
      selection.reset();
    }
  }
  // The page check matters because glyph indices mean nothing on another page. Over a gap the
  // focus stays on the last glyph reached.
  if (in.dragging && selection && selection->page == in.page) {
    if (auto* column = std::get_if<ColumnSelection>(&selection->mode)) {
      column->second = in.point;
    } else if (under) {
      std::get<GlyphSelection>(selection->mode).focus = *under;
    }
  }
  // A glyph drag that caught only blanks leaves no selection; column selections are kept.
  if (in.drag_stopped && selection && selection->page == in.page &&
      std::holds_alternative<GlyphSelection>(selection->mode) && !covers_text(*selection, text)) {
    selection.reset();
  }

  std::uint32_t count = 0;
  // From three clicks on, the count rises from the stored one, taken as at least 2: a stored 2
  // gives 3, and the next call gives 4, which selects the whole page. It stops at the maximum
  // instead of wrapping to 0.
  if (in.clicks >= 3) {
    count = std::max(click_count, 2u) == UINT32_MAX ? UINT32_MAX : std::max(click_count, 2u) + 1;
  } else {
    count = in.clicks;
  }
  if (count != 0) click_count = count;
  // The stored count keeps its full value; only this call treats the click as a single one.
  if (count > 2 && in.quick_tool_active) count = 1;

  if (count > 1 && over_text) {
    std::optional<render::text::GlyphSpan> span;
    if (count == 2) {
      span = text.word_range(*under);
    } else if (count == 3) {
      span = text.line_range(*under);
    } else {
      // A glyph lies under the pointer, so the text is not empty and the subtraction cannot wrap.
      span = render::text::GlyphSpan{0, text.size() - 1};
    }
    if (span) selection = TextSelection{in.page, GlyphSelection{span->first, span->second}};
    return cursor;
  }
  if (count != 0 && !in.over_link) {
    // With the anchor at 4, a shift-click on glyph 9 selects 4 to 9. Other clicks that reach this
    // point clear the selection.
    const bool extend = in.shift && selection && selection->page == in.page &&
                        std::holds_alternative<GlyphSelection>(selection->mode) && under;
    if (extend) {
      std::get<GlyphSelection>(selection->mode).focus = *under;
    } else {
      selection.reset();
    }
  }
  return cursor;
}

}  // namespace vl::desktop::canvas
