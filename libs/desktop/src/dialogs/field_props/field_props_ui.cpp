#include "field_props_ui.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/scrolled_body.hpp"

namespace vl::desktop::prepare {
namespace {

constexpr float kMinWidth = 600;
constexpr float kContentHeight = 400;

// True when the tab asks to close the dialog as OK does.
bool tab_content(Widgets& widgets, FieldPropsState& state, const theme::Palette& palette, bool enabled) {
  switch (state.tab) {
    case PropsTab::General: return general_tab(widgets, state, palette, enabled);
    case PropsTab::Appearance: appearance_tab(widgets, state, palette, enabled); break;
    case PropsTab::Position: position_tab(widgets, state, palette, enabled); break;
    case PropsTab::Options: options_tab(widgets, state, palette, enabled); break;
    case PropsTab::Format: format_tab(widgets, state, palette, enabled); break;
    case PropsTab::Validate: validate_tab(widgets, state, palette, enabled); break;
    case PropsTab::Calculate: calculate_tab(widgets, state, palette, enabled); break;
    case PropsTab::Actions: actions_tab(widgets, state, palette, enabled); break;
  }
  return false;
}

}  // namespace

bool flag_checkbox(Widgets& widgets, std::uint32_t& word, std::uint32_t mask, bool inverted, std::string_view label,
                   bool enabled) {
  bool ticked = flag_ticked(word, mask, inverted);
  if (!widgets.checkbox(i18n::tr(label), ticked, enabled)) return false;
  word = with_flag_ticked(word, mask, inverted, ticked);
  return true;
}

Widgets::ClosingButtons field_properties_dialog(Widgets& widgets, FieldPropsState& state,
                                                const theme::Palette& palette) {
  const float width = ui_scale::px(kMinWidth);
  ImGui::Dummy(ImVec2(width, 0));
  widgets.fitted_label(i18n::tr(dialog_title(state.kind)), {width, ui_scale::px(26)}, ui_scale::px(18), palette.text);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));

  const auto tabs = property_tabs(state.kind);
  if (std::none_of(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab.first == state.tab; })) {
    state.tab = PropsTab::General;
  }
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (widgets.underline_tab(i18n::tr(tabs[i].second), state.tab == tabs[i].first, palette)) {
      state.tab = tabs[i].first;
    }
  }
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));

  const bool enabled = !state.shows_locked();
  if (!enabled) {
    widgets.fitted_label(i18n::tr("This field is locked. Unlock it to change its properties."),
                         {width, ui_scale::px(18)}, ui_scale::px(13), palette.text_secondary);
  }
  bool entered = false;
  {
    const ScrolledBody body("field-props", width);
    ImGui::BeginChild("field-props-scroll", ImVec2(width, ui_scale::px(kContentHeight)), false);
    if (!enabled) ImGui::BeginDisabled();
    entered = tab_content(widgets, state, palette, enabled);
    if (!enabled) ImGui::EndDisabled();
    ImGui::EndChild();
  }

  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.checkbox(std::string(i18n::tr("Locked")) + "##field-locked", state.locked);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  if (state.error) {
    widgets.fitted_label(*state.error, {width, ui_scale::px(18)}, ui_scale::px(13), palette.text_secondary);
  }

  Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("OK"), ImGui::GetCursorPosX() + width, palette);
  pressed.primary = pressed.primary || entered;
  return pressed;
}

}  // namespace vl::desktop::prepare
