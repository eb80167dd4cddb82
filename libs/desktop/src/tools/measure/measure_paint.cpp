/*
 * Draws a prepared overlay in layers: path segments, vertex dots, then the snap ring with its
 * label and the reading. Positions are used as given, while strokes, radii, offsets and text sizes
 * go through ui_scale::px. It keeps no state, and an empty path or absent snap or reading simply
 * draws nothing for that part.
 */
#include "measure_paint.hpp"

#include <string_view>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop::measure_ui {
namespace {

constexpr ImU32 kLine = IM_COL32(0, 120, 214, 255);
constexpr ImU32 kSnapRing = IM_COL32(46, 158, 92, 255);
constexpr float kStroke = 1.5f;
constexpr float kDot = 3;
constexpr float kRing = 6;
constexpr float kSnapTextSize = 11;
constexpr float kReadingSize = 12;
constexpr float kSnapOffset = 10;     // right of and above the cursor
constexpr float kReadingOffset = 12;  // right of and below the cursor

std::string_view snap_name(measure::snap::SnapKind kind) {
  switch (kind) {
    case measure::snap::SnapKind::Midpoint: return "Midpoint";
    case measure::snap::SnapKind::Intersection: return "Intersection";
    case measure::snap::SnapKind::Path: return "Path";
    // Endpoint leaves the switch for the final return, which also gives any unlisted value a name.
    case measure::snap::SnapKind::Endpoint: break;
  }
  return "Endpoint";
}

ImVec2 at(const std::array<float, 2>& p) { return ImVec2(p[0], p[1]); }

}  // namespace

void paint_overlay(ImDrawList& list, const Overlay& overlay) {
  const std::size_t n = overlay.path.size();
  // Writing i + 1 < n rather than i < n - 1 keeps an empty path from wrapping the unsigned count.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    list.AddLine(at(overlay.path[i]), at(overlay.path[i + 1]), kLine, ui_scale::px(kStroke));
  }
  // With two vertices the closing line would only retrace the single segment.
  if (overlay.closed && n > 2)
    list.AddLine(at(overlay.path.back()), at(overlay.path.front()), kLine, ui_scale::px(kStroke));
  for (const auto& p : overlay.path) list.AddCircleFilled(at(p), ui_scale::px(kDot), kLine);
  if (overlay.snap) {
    const auto& [point, kind] = *overlay.snap;
    list.AddCircle(at(point), ui_scale::px(kRing), kSnapRing, 0, ui_scale::px(1));
    const std::string_view text = i18n::tr(snap_name(kind));
    const float size = ui_scale::px(kSnapTextSize);
    // The height is needed because text is placed by its top: with an offset of 10 and a height of
    // 11, a point at y 200 puts the top at 179. The huge width and zero wrap keep it on one line.
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size());
    list.AddText(ImGui::GetFont(), size,
                 ImVec2(point[0] + ui_scale::px(kSnapOffset), point[1] - ui_scale::px(kSnapOffset) - extent.y), kLine,
                 text.data(), text.data() + text.size());
  }
  if (overlay.reading) {
    const auto& [point, label] = *overlay.reading;
    // Passing both ends of the label means it needs no terminating null. Below the cursor, it
    // stays clear of the snap name above.
    list.AddText(ImGui::GetFont(), ui_scale::px(kReadingSize),
                 ImVec2(point[0] + ui_scale::px(kReadingOffset), point[1] + ui_scale::px(kReadingOffset)), kLine,
                 label.data(), label.data() + label.size());
  }
}

}  // namespace vl::desktop::measure_ui
