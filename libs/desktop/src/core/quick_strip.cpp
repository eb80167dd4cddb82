// The quick tool strip over the pages: Select and Hand, then each on-page
// tool's buttons in their strip order, then the current tool's options.
#include <imgui.h>

#include <algorithm>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shell/context.hpp"

namespace vl::desktop {
namespace {

constexpr float kStripOffset = 14;  // from the canvas's top-left corner
constexpr float kStripMargin = 4;
constexpr float kStripRounding = 10;
constexpr float kButton = 32;

}  // namespace

float ToolHost::strip_right() const {
  return std::max(strip_right_, ui_scale::px(kStripOffset + 2 * kStripMargin + kButton));
}

void ToolHost::draw_strip(Ctx& ctx, canvas::Rect canvas) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::SetNextWindowPos(ImVec2(canvas[0] + ui_scale::px(kStripOffset), canvas[1] + ui_scale::px(kStripOffset)));
  // A raised card over the pages, like the find bar.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(kStripMargin), ui_scale::px(kStripMargin)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(kStripRounding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, ui_scale::px(1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::Begin("quick-bar", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, ui_scale::px(2)));
  const float size = ui_scale::px(kButton);
  // A strip taller than the pages' view (a large interface scale) goes on
  // in a column beside the first.
  const float bottom = canvas[3] - ui_scale::px(kStripOffset) - ui_scale::px(kStripMargin);
  const float top = ImGui::GetCursorScreenPos().y;
  const auto place = [&] {
    const float y = ImGui::GetCursorScreenPos().y;
    if (y <= top || y + size <= bottom) return;
    ImGui::EndGroup();
    ImGui::SameLine(0, ui_scale::px(2));
    ImGui::BeginGroup();
  };
  ImGui::BeginGroup();
  if (widgets
          .tool_button("mouse-pointer-2", i18n::tr("Select (V)"), current_.tag == QuickToolTag::None, false, size,
                       palette)
          .primary) {
    current_ = QuickTool{};
    held_.reset();
  }
  place();
  if (widgets.tool_button("hand", i18n::tr("Hand (H)"), current_.tag == QuickToolTag::Hand, false, size, palette)
          .primary) {
    current_ = QuickTool{QuickToolTag::Hand};
    held_.reset();
  }
  std::optional<std::string> command;
  for (PageToolUnit* tool : strip_) {
    place();
    tool->strip_button(ctx, size, command);
  }
  ImGui::EndGroup();
  for (PageToolUnit* tool : strip_) tool->strip_options(ctx, size);
  // The pages were laid out beside last frame's strip: one that grew or
  // shrank (a new scale, a second column) is drawn again at once, so
  // an idle window never leaves a page under the strip.
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - canvas[0];
  if (right != strip_right_ && ctx.window()) ctx.window()->redraw_at_once();
  strip_right_ = right;
  ImGui::End();
  ImGui::PopStyleVar();
  if (command) {
    if (auto ran = ctx.commands().run(ctx, *command); !ran.ok()) ctx.notices().show(ran.error());
  }
}

}  // namespace vl::desktop
