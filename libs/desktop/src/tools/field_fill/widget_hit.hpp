// Which form widget a pointer on a page is over, in the page's screen
// placement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "desktop/canvas/canvas_frame.hpp"
#include "forms/field.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::desktop::forms_ui {

struct WidgetHit {
  std::size_t field = 0;  // index in the field list
  std::size_t widget = 0;
  bool operator==(const WidgetHit&) const = default;
};

// The widget's rectangle on the screen.
canvas::Rect widget_on_screen(const forms::Widget& widget, const canvas::PagePlacement& placement,
                              const render::inspect::PageGeometry& geometry);

// The first widget, in field and widget order, that is on the page, not
// hidden, and holds the point (edges included).
std::optional<WidgetHit> widget_under(std::span<const forms::Field> fields, std::uint64_t page,
                                      const canvas::PagePlacement& placement,
                                      const render::inspect::PageGeometry& geometry, std::array<float, 2> point);

}  // namespace vl::desktop::forms_ui
