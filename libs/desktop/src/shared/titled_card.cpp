/*
 * Draws a label, then the caller's controls with a filled frame behind them. The frame's height
 * comes from the controls, so drawing is split into two layers that are merged at the end.
 */
#include "titled_card.hpp"

#include <imgui.h>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

constexpr float kMargin = 10;
constexpr float kRadius = 6;

}  // namespace

void titled_card(Widgets& widgets, const theme::Palette& palette, std::string_view title,
                 const std::function<void(float inner_width)>& body, std::optional<float> width_given) {
  {
    const theme::FontScope font(theme::semibold(13));
    widgets.label(i18n::tr(title));
  }
  // The body is drawn first, on top, and the fill under it once its
  // height is known.
  const float margin = ui_scale::px(kMargin);
  const float width = width_given.value_or(ImGui::GetContentRegionAvail().x);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // Channel 0 ends up under channel 1 when merged. The body must leave the current channel as it
  // found it.
  list.ChannelsSplit(2);
  list.ChannelsSetCurrent(1);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(top.x + margin, top.y + margin));
  ImGui::BeginGroup();
  {
    const FieldsOnCardFill fields(palette);
    // Both margins come off: a card 300 wide with a margin of 10 gives the body 280.
    body(width - 2 * margin);
  }
  ImGui::EndGroup();
  // The group just ended counts as the last item, so its rectangle spans everything the body drew.
  const float bottom = ImGui::GetItemRectMax().y + margin;
  list.ChannelsSetCurrent(0);
  list.AddRectFilled(top, ImVec2(top.x + width, bottom), theme::packed(palette.hover_fill), ui_scale::px(kRadius));
  list.ChannelsMerge();
  ImGui::SetCursorScreenPos(ImVec2(top.x, bottom));
}

}  // namespace vl::desktop
