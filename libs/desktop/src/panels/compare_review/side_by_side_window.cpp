/*
 * Shows one page pair of the shared comparison in its own window, with the changes tinted over
 * cached page images. Each frame looks both documents up again, clamps the pair, handles the
 * buttons and zoom, and then renders new images if the pair has changed. Zooming stretches the
 * existing textures and does not render again. The window's visibility is a flag in the shared
 * state, which the Compare tab's checkbox and the setting change as well.
 */
#include "side_by_side_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/number_text.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "render/raster/renderer.hpp"

namespace vl::desktop {
namespace {

constexpr float kPreviewWidth = 470;

float px(float points) { return ui_scale::px(points); }

ImTextureID texture_id(shell::TextureId texture) {
  // Widened to pointer size first, as ImTextureID may be a pointer type.
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

// Both sides of the pair rendered afresh on this thread; a side whose page
// is missing, has no usable size, fails or comes out too large stays empty.
compare_ui::PreviewCache render_pair(shell::Context& window, const std::array<const engine::Document*, 2>& documents,
                                     std::uint64_t pair) {
  compare_ui::PreviewCache cache;
  // Recorded before either side is tried, so a side that fails stays empty until the pair changes
  // instead of being rendered again every frame.
  cache.pair = pair;
  for (std::size_t side = 0; side < 2; ++side) {
    const std::vector<render::inspect::PageGeometry>& pages = documents[side]->view().pages;
    // The documents may differ in length, so one side can run out of pages before the other.
    if (pair >= pages.size()) continue;
    const std::optional<float> scale = compare_ui::preview_scale(pages[pair].width, pages[pair].height);
    if (!scale) continue;
    render::raster::Renderer renderer = documents[side]->page_renderer();
    const render::raster::PageImage image =
        renderer.render({.page = pair, .tag = 0, .region = std::nullopt, .scale = *scale});
    // The size is checked before the upload, so an oversized image never becomes a texture.
    if (!image.ok() || !compare_ui::preview_fits(image.width, image.height)) continue;
    cache.slots[side] = window.create_texture(image.width, image.height, image.pixels);
    cache.sizes[side] = {image.width, image.height};
  }
  return cache;
}

// The shown kinds' changes of this side on the pair, tinted over the image
// at `top` of `size` with a quarter of the kind's colour.
void tint_changes(const compare_ui::CompareState& state, std::size_t side,
                  const render::inspect::PageGeometry& geometry, ImVec2 top, ImVec2 size) {
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  std::size_t painted = 0;
  // Converts page pixels to the size on screen. For a page 600 wide drawn 470 wide, x = 300 lands
  // 235 from the image's left edge. The lower bound avoids dividing by zero.
  const double sx = size.x / std::max(geometry.width, 0.001f);
  const double sy = size.y / std::max(geometry.height, 0.001f);
  for (const vl::compare::Change& change : state.result.changes) {
    if (!state.shown[static_cast<std::size_t>(compare_ui::shown_of(change.kind))]) continue;
    const vl::compare::ChangeSide& on = side == 0 ? change.old_side : change.new_side;
    const std::array<std::uint8_t, 3> c = compare_ui::kind_colour(change.kind);
    const auto quarter = [](std::uint8_t v) { return static_cast<int>(std::lround(v * 0.25)); };
    const std::uint32_t colour = IM_COL32(quarter(c[0]), quarter(c[1]), quarter(c[2]), quarter(255));
    for (std::size_t i = 0; i < on.boxes.size(); ++i) {
      // One change can have boxes on several pages. Those off this page are passed over before the
      // count, so they don't use up the limit.
      if (on.box_page(i) != state.pair) continue;
      if (++painted > compare_ui::kMaxTintsPerFrame) return;
      const vl::compare::Box& box = on.boxes[i];
      const auto a = geometry.page_to_pixel(box[0], box[1]);
      const auto b = geometry.page_to_pixel(box[2], box[3]);
      // The mapping can swap the corners, as PDF heights run upwards and screen heights downwards,
      // so the smaller and larger values are picked afresh.
      const ImVec2 p0(top.x + static_cast<float>(std::min(a.first, b.first) * sx),
                      top.y + static_cast<float>(std::min(a.second, b.second) * sy));
      const ImVec2 p1(top.x + static_cast<float>(std::max(a.first, b.first) * sx),
                      top.y + static_cast<float>(std::max(a.second, b.second) * sy));
      draw.AddRectFilled(p0, p1, colour);
    }
  }
}

void draw_side(Widgets& widgets, const compare_ui::CompareState& state, std::size_t side,
               const engine::Document& document) {
  // Grouped into one item, so that SameLine puts the other side beside the whole of it.
  ImGui::BeginGroup();
  widgets.label(std::string(side == 0 ? "Old" : "New") + ": " + document.name());
  const shell::TextureId texture = state.preview.slots[side];
  const std::vector<render::inspect::PageGeometry>& pages = document.view().pages;
  if (texture) {
    const std::array<std::uint32_t, 2> shape = state.preview.sizes[side];
    // The width depends on the zoom alone and the height follows the image's shape: at zoom 1 and
    // a scale of 1, a 1000 by 1500 image is drawn 470 by 705.
    const float width = px(kPreviewWidth) * state.zoom;
    const ImVec2 size(width,
                      width * static_cast<float>(shape[1]) / static_cast<float>(std::max<std::uint32_t>(shape[0], 1)));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::Image(texture_id(texture), size);
    tint_changes(state, side, pages[state.pair], top, size);
  } else {
    // Holds the column at its usual width, so that a missing page doesn't shift the other side.
    ImGui::Dummy(ImVec2(px(kPreviewWidth) * state.zoom, 0));
    widgets.label(compare_ui::missing_preview_text(state.pair, pages.size()));
  }
  ImGui::EndGroup();
}

}  // namespace

void SideBySideWindow::attach_settings(SettingTable& settings) {
  settings.option(id(), "compare-side-by-side", {[this](Ctx&, std::string_view value) -> base::Status<std::string> {
                    // Accepts true and false besides on and off. A bad value is reported before a
                    // missing comparison is.
                    std::optional<bool> on = read_switch(value, "on", "off");
                    if (!on) on = read_switch(value, "true", "false");
                    if (!on) return base::err(std::string("compare-side-by-side must be on or off"));
                    if (!session_->state) return base::err(std::string("Run a comparison first"));
                    session_->state->side_by_side = *on;
                    return base::ok_status<std::string>();
                  }});
}

void SideBySideWindow::draw(Ctx& ctx, canvas::Rect) {
  if (!session_->state || !session_->state->side_by_side) return;
  compare_ui::CompareState& state = *session_->state;
  const engine::Document* older = ctx.engine().document(state.old_doc);
  const engine::Document* newer = ctx.engine().document(state.new_doc);
  // Becomes 0 when either document has been closed, which ends the review below.
  const std::uint64_t count =
      older && newer ? compare_ui::pair_count(older->view().pages.size(), newer->view().pages.size()) : 0;
  if (count == 0 || !ctx.window()) {
    state.side_by_side = false;
    return;
  }
  // The pair can also be set from the Compare tab's list, so it is brought into range before
  // anything uses it.
  state.pair = compare_ui::clamp_pair(state.pair, count);
  Widgets& widgets = ctx.widgets();
  // Applies when the window first appears; a later resize by the user stands. Two columns of 470
  // and the gap of 16 need 956, which fits at zoom 1.
  ImGui::SetNextWindowSize(ImVec2(px(1050), px(650)), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("Side-by-side comparison###compare-review", &open,
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    if (widgets.button("Previous paired page", state.pair > 0)) state.pair = state.pair > 0 ? state.pair - 1 : 0;
    ImGui::SameLine();
    widgets.label("Page " + std::to_string(state.pair + 1) + " of " + std::to_string(count));
    ImGui::SameLine();
    if (widgets.button("Next paired page", state.pair + 1 < count)) state.pair = std::min(state.pair + 1, count - 1);
    ImGui::SameLine(0, px(16));
    widgets.label("Shared zoom");
    ImGui::SameLine();
    // The control edits a double while the state keeps a float, so a copy is passed and the result
    // clamped.
    double zoom = state.zoom;
    if (widgets.drag_number("Shared zoom", zoom,
                            {.min = 0.5, .max = 2.0, .speed = 0.01, .decimals = 2, .suffix = {}, .width = px(90)})) {
      state.zoom = static_cast<float>(std::clamp(zoom, 0.5, 2.0));
    }
    // Pictures only when the shown pair changes, never per frame.
    if (!state.preview.pair || *state.preview.pair != state.pair) {
      // The old textures must be handed over before the assignment overwrites their ids. Coming
      // after the buttons, this shows a newly chosen pair in the same frame.
      compare_ui::retire(state.preview, ctx.retired());
      state.preview = render_pair(*ctx.window(), {older, newer}, state.pair);
    }
    const float height = std::min(px(650), ImGui::GetContentRegionAvail().y);
    // Both sides share one scrolling area, so they move together.
    ImGui::BeginChild("paired-compare-scroll", ImVec2(0, height), false, ImGuiWindowFlags_HorizontalScrollbar);
    draw_side(widgets, state, 0, *older);
    ImGui::SameLine(0, px(16));
    draw_side(widgets, state, 1, *newer);
    ImGui::EndChild();
  }
  // ImGui needs this call even when Begin returned false for a collapsed or hidden window.
  ImGui::End();
  // Closing clears the flag alone; the comparison and its previews remain, so reopening on the
  // same pair needs no rendering.
  if (!open) state.side_by_side = false;
}

}  // namespace vl::desktop
