/*
 * Measures, draws and prepares the text that the widget wrappers share, and limits the width of
 * their fields. A label usually passes through shown_part, then drawable, then text_size and
 * draw_text. The string measured has to be the one drawn, because drawable can change its length.
 * Labels the toolkit draws itself go through toolkit_label instead, which keeps their ID steady.
 */
#include "widget_parts.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <iterator>

#include "base/utf8.hpp"
#include "desktop/shown_glyphs.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::widget_parts {

std::array<float, 4> last_item_rect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {min.x, min.y, max.x, max.y};
}

ImVec2 text_size(const theme::Font& font, std::string_view text) {
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size());
}

void draw_text(ImVec2 at, const theme::Font& font, ImU32 colour, std::string_view text) {
  ImGui::GetWindowDrawList()->AddText(font.face, font.size, at, colour, text.data(), text.data() + text.size());
}

ImU32 shade(const theme::Colour& colour, bool enabled) {
  theme::Colour c = colour;
  if (!enabled) c[3] = static_cast<std::uint8_t>(c[3] * ImGui::GetStyle().DisabledAlpha);
  return theme::packed(c);
}

std::string_view shown_part(std::string_view label) { return label.substr(0, label.find("##")); }

std::string drawable(std::string_view text) {
  struct Mark {
    char32_t mark;
    std::string_view stand_in;
  };
  static constexpr Mark kMarks[] = {{0x2026, "..."}, {0x2039, "<"}, {0x203A, ">"}};
  const ImFont* font = ImGui::GetFont();
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = base::utf8::next_char(text, at);
    const Mark* mark = std::find_if(std::begin(kMarks), std::end(kMarks), [c](const Mark& m) { return m.mark == c; });
    if (mark != std::end(kMarks) && !font->FindGlyphNoFallback(static_cast<ImWchar>(c))) {
      shown += mark->stand_in;
    } else {
      shown += text.substr(start, at - start);
    }
  }
  return theme::shaped_for_drawing(shown);
}

std::string toolkit_label(const std::string& text) {
  const std::string shown = drawable(text);
  return shown == text ? text : shown.substr(0, shown.find("##")) + "###" + text;
}

std::string ellipsis() { return drawable("\u2026"); }

float line_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

float field_width(float width) {
  const std::optional<float> room = Widgets::room_left();
  // A width of zero or less has its own meaning to the toolkit and passes through unchanged.
  if (width <= 0 || !room || width <= *room) return width;
  // With 120 left, a width of 200 becomes 120; with 30 left and a frame height of 20, it becomes
  // 40.
  return std::max(*room, 2 * ImGui::GetFrameHeight());
}

}  // namespace vl::desktop::widget_parts
