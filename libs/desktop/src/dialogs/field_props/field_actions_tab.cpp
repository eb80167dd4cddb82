// The Actions tab: composing one action for a trigger and the field's
// list of actions, at most one per trigger.
#include <imgui.h>

#include <algorithm>

#include "desktop/dialogs/field_props/field_actions.hpp"
#include "field_props_ui.hpp"
#include "props_rows.hpp"

namespace vl::desktop::prepare {
namespace {

// The text row's label and hint for each kind.
struct TextRow {
  std::string_view label;
  std::string_view hint;
};
constexpr TextRow kTextRows[] = {
    {"Script:", "app.alert(\"Hello\")"},
    {"URL:", "https://example.com"},
    {"Fields:", "Empty resets all fields"},
    {"Menu item:", "Print"},
    {"Page:", "1"},
    {"Fields:", "name, address"},
    {"Fields:", "name, address"},
    {"URL:", "https://example.com/submit"},
};

}  // namespace

void actions_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  widgets.fitted_label(i18n::tr("Add an Action"), {ui_scale::px(560), ui_scale::px(20)}, ui_scale::px(13),
                       palette.text);
  PendingAction& pending = s.pending;
  if (rows::begin("field-actions-add")) {
    rows::row(widgets, "Select Trigger:", [&] {
      std::vector<std::string_view> triggers;
      for (const forms::actions::Trigger trigger : forms::actions::kTriggers) {
        triggers.push_back(forms::actions::label(trigger));
      }
      std::size_t index = std::min<std::size_t>(pending.trigger, triggers.size() - 1);
      if (rows::choice(widgets, "trigger", index, triggers, enabled))
        pending.trigger = static_cast<std::uint8_t>(index);
    });
    rows::row(widgets, "Select Action:", [&] {
      std::vector<std::string_view> kinds;
      for (std::uint8_t kind = 0; kind < kActionKindCount; ++kind) kinds.push_back(action_kind_label(kind));
      std::size_t index = std::min<std::size_t>(pending.kind, kinds.size() - 1);
      if (rows::choice(widgets, "action-kind", index, kinds, enabled)) pending.kind = static_cast<std::uint8_t>(index);
    });
    const TextRow& text = kTextRows[std::min<std::size_t>(pending.kind, kActionKindCount - 1)];
    rows::row(widgets, text.label,
              [&] { rows::text(widgets, "action-text", pending.text, enabled, i18n::tr(text.hint)); });
    rows::end();
  }
  if (widgets.button(std::string(i18n::tr("Add")) + "##add-action", enabled)) {
    const PendingAction tried = pending;
    if (std::optional<std::string> refused = add_pending_action(s)) {
      s.refused_action.emplace(tried, std::move(*refused));
    } else {
      s.refused_action.reset();
    }
  }
  if (s.refused_action && s.refused_action->first == pending) {
    widgets.fitted_label(s.refused_action->second, {ui_scale::px(560), ui_scale::px(18)}, ui_scale::px(13),
                         palette.text_secondary);
  }

  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.fitted_label(i18n::tr("Actions"), {ui_scale::px(560), ui_scale::px(20)}, ui_scale::px(13), palette.text);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::packed(palette.panel));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, ui_scale::px(6));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(8), ui_scale::px(8)));
  const float rows_high =
      ImGui::GetFrameHeightWithSpacing() * static_cast<float>(std::max<std::size_t>(s.actions.size(), 1));
  ImGui::BeginChild("field-actions-list", ImVec2(ui_scale::px(560), rows_high + ui_scale::px(16)), false,
                    ImGuiWindowFlags_AlwaysUseWindowPadding);
  std::optional<std::size_t> removed;
  if (s.actions.empty()) widgets.label(i18n::tr("No actions"));
  for (std::size_t i = 0; i < s.actions.size(); ++i) {
    const auto& [trigger, action] = s.actions[i];
    ImGui::PushID(static_cast<int>(i));
    if (widgets.button(std::string(i18n::tr("Remove")) + "##remove-action", enabled)) removed = i;
    ImGui::SameLine();
    widgets.label(std::string(i18n::tr(forms::actions::label(trigger))) + ": " + forms::actions::describe(action));
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  if (removed) s.actions.erase(s.actions.begin() + static_cast<std::ptrdiff_t>(*removed));
}

}  // namespace vl::desktop::prepare
