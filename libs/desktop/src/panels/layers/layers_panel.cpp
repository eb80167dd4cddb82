// The rows only note which layer was clicked; the engine shows or hides it
// once the panel is drawn, and the pages are drawn again only when that
// changed what they show.
#include "layers_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "desktop/canvas/layer_links.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

float px(float points) { return ui_scale::px(points); }

// Unscaled sizes, passed through px when used. The icon's box of 18 starts 7 below the row's top,
// which centres it in the height of 32, and ends at 22, leaving a gap of 10 before the name.
constexpr float kRowHeight = 32;
constexpr float kIcon = 16;
constexpr float kNameAt = 32;

}  // namespace

std::optional<std::size_t> LayersPanel::count(const Ctx&, const TabFrame& frame) const {
  return frame.document.view().layers.size();
}

// Draws one row per layer and keeps at most one pending toggle, which after carries out. The
// layers are held by reference throughout the loop, so nothing in it may change their visibility
// or their list.
void LayersPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests&) {
  const auto& layers = frame.document.view().layers;
  if (layers.empty()) return empty_state(ctx, "layers", "This document has no layers.");
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const float height = px(kRowHeight);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const render::inspect::LayerInfo& layer = layers[i];
    // Layers may share a name, so the index joins the hidden part of the check area's ID and keeps
    // their rows apart.
    const std::string name = one_line(layer.name);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const std::array<float, 4> row{top.x, top.y, top.x + width, top.y + height};
    // Read as a check box named after the layer, ticked while it is drawn.
    const Widgets::Sense sense = widgets.check_area(name + "##layer" + std::to_string(i), row, layer.visible);
    if (sense.hovered) {
      list.AddRectFilled(ImVec2(row[0], row[1]), ImVec2(row[2], row[3]), theme::packed(palette.hover_fill), px(6));
      ImGui::SetTooltip("%s", std::string(i18n::tr(layer.visible ? "Hide layer" : "Show layer")).c_str());
    }
    const float icon_left = top.x + px(4), icon_top = top.y + px(7);
    icons::paint(list, {icon_left, icon_top, icon_left + px(18), icon_top + px(18)}, layer.visible ? "eye" : "eye-off",
                 std::round(px(kIcon)), theme::packed(palette.text_muted));
    // In a very narrow panel the room left for the name could reach zero or less; the lower bound
    // of 8 keeps the label's width positive.
    const float name_left = top.x + px(kNameAt);
    const float name_height = px(18);
    ImGui::SetCursorScreenPos(ImVec2(name_left, top.y + (height - name_height) / 2));
    widgets.fitted_label(name, {std::max(row[2] - name_left - px(4), px(8)), name_height}, theme::proportional(13),
                         layer.visible ? palette.text : palette.text_muted);
    // The name's label moved the cursor, so it returns to the row's corner and one item of full
    // row size advances the layout.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, height));
    // Stores the state wanted, not a flip: clicking visible layer 2 gives (2, false). The index
    // refers to this frame's list, so after must use it before the list changes.
    if (sense.released && !sense.moved) toggle_ = std::pair(i, !layer.visible);
  }
}

void LayersPanel::after(Ctx& ctx, TabFrame& frame) {
  // Taking the value out also clears it, so a click is applied once and later frames without a
  // click do nothing.
  if (const auto toggle = std::exchange(toggle_, std::nullopt)) {
    canvas::show_layer(ctx.engine(), frame.view, toggle->first, toggle->second, ctx.retired());
  }
}

}  // namespace vl::desktop
