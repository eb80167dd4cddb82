/*
 * Converts points and rectangles on a placed page from screen to PDF coordinates, and passes
 * cursor choices on to ImGui. A point goes through the placement first and the page geometry
 * second; a rectangle sends two opposite corners along that path.
 */
#include "desktop/canvas/page_input.hpp"

#include <imgui.h>

namespace vl::desktop::canvas {

std::array<double, 2> screen_to_pdf(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                                    std::array<float, 2> point) {
  const std::array<float, 2> unit = placement.screen_to_page(point[0], point[1]);
  const auto [x, y] = geometry.pixel_to_page(unit[0], unit[1]);
  return {x, y};
}

cos::Rect screen_rect_to_pdf(const PagePlacement& placement, const render::inspect::PageGeometry& geometry,
                             const Rect& screen) {
  // The corners can come back swapped on either axis, so min and max put them in order again: (10,
  // 700) and (200, 650) give {10, 650, 200, 700}.
  const auto a = screen_to_pdf(placement, geometry, {screen[0], screen[1]});
  const auto b = screen_to_pdf(placement, geometry, {screen[2], screen[3]});
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

void show_cursor(PageCursor cursor) {
  switch (cursor) {
    // Leaves in place any cursor already requested this frame.
    case PageCursor::Default: return;
    // The toolkit has no crosshair; the four-way arrow stands in, as for
    // the column selection.
    case PageCursor::Crosshair: ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll); return;
    case PageCursor::NotAllowed: ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed); return;
    case PageCursor::PointingHand: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); return;
  }
}

}  // namespace vl::desktop::canvas
