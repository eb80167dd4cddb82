/*
 * Widgets are hit-tested in screen space: each candidate's PDF rectangle is converted and compared
 * with the pointer, so placement and geometry must be those of the page asked about.
 */
#include "widget_hit.hpp"

#include "desktop/canvas/page_overlays.hpp"

namespace vl::desktop::forms_ui {

canvas::Rect widget_on_screen(const forms::Widget& widget, const canvas::PagePlacement& placement,
                              const render::inspect::PageGeometry& geometry) {
  const auto& r = widget.rect;
  return canvas::pdf_rect_to_screen(
      placement, geometry,
      {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), static_cast<float>(r[3])});
}

std::optional<WidgetHit> widget_under(std::span<const forms::Field> fields, std::uint64_t page,
                                      const canvas::PagePlacement& placement,
                                      const render::inspect::PageGeometry& geometry, std::array<float, 2> point) {
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::vector<forms::Widget>& widgets = fields[f].widgets;
    for (std::size_t w = 0; w < widgets.size(); ++w) {
      // A widget without a page holds an empty optional, which equals no page number, so it is
      // skipped here too.
      if (widgets[w].hidden || widgets[w].page != page) continue;
      const canvas::Rect s = widget_on_screen(widgets[w], placement, geometry);
      // This relies on s being ordered left, top, right, bottom; with swapped edges no point would
      // match.
      if (point[0] >= s[0] && point[0] <= s[2] && point[1] >= s[1] && point[1] <= s[3]) return WidgetHit{f, w};
    }
  }
  return std::nullopt;
}

}  // namespace vl::desktop::forms_ui
