// The Actions tab: composing one action for a trigger and the field's
// list of actions, at most one per trigger.
#include <imgui.h>

#include <algorithm>

#include "desktop/dialogs/field_props/field_actions.hpp"
#include "desktop/theme_fonts.hpp"
#include "field_props_ui.hpp"
#include "props_rows.hpp"

namespace vl::desktop::prepare {
namespace {

constexpr float kChooserWidth = 220;
constexpr float kActionTextWidth = 340;
constexpr int kScriptRows = 3;

// The grey hint of the action text for each kind; the script's and the
// address's are shown as they stand.
std::string_view action_hint(std::uint8_t kind) {
  // The numbers follow the order of the labels in action_kind_label; 7 and anything above it get
  // the last hint.
  switch (kind) {
    case 0: return "JavaScript";
    case 1: return "https://\u2026";
    case 2: return i18n::tr("Fields to reset (comma-separated; empty: all)");
    case 3: return i18n::tr("Print, NextPage, PrevPage, FirstPage or LastPage");
    case 4: return i18n::tr("Page number");
    case 5:
    case 6: return i18n::tr("Field names (comma-separated)");
    default: return i18n::tr("URL to submit to");
  }
}

void action_text_row(Widgets& widgets, PendingAction& pending, bool enabled) {
  rows::row(widgets, pending.kind == 0 ? "Script:" : "Value:", [&] {
    const std::string_view hint = action_hint(pending.kind);
    if (pending.kind != 0) {
      rows::text(widgets, "action-text", pending.text, enabled, hint, kActionTextWidth);
      return;
    }
    // A script of a few lines, in which Tab indents rather than leaves.
    const theme::FontScope code(theme::font(theme::Family::Monospace, 13));
    // Both calls test the same flag, so the disabled scope is always closed again. The single-line
    // field above is passed the flag directly instead.
    if (!enabled) ImGui::BeginDisabled();
    const float high = ImGui::GetTextLineHeight() * kScriptRows + ImGui::GetStyle().FramePadding.y * 2;
    widgets.text_area("##action-text", pending.text, {ui_scale::px(kActionTextWidth), high}, false, hint, 0, true,
                      i18n::tr("Script"));
    if (!enabled) ImGui::EndDisabled();
  });
}

}  // namespace

void actions_tab(Widgets& widgets, FieldPropsState& s, const theme::Palette& palette, bool enabled) {
  widgets.fitted_label(i18n::tr("Add an Action"), {ui_scale::px(560), ui_scale::px(20)}, ui_scale::px(13),
                       palette.text);
  PendingAction& pending = s.pending;
  // rows::end belongs to a begin that returned true, so it stays inside this block.
  if (rows::begin("field-actions-add")) {
    rows::row(widgets, "Select Trigger:", [&] {
      std::vector<std::string_view> triggers;
      for (const forms::actions::Trigger trigger : forms::actions::kTriggers) {
        triggers.push_back(forms::actions::label(trigger));
      }
      // Keeps the index inside the list if the stored trigger lies beyond it. The clamped value is
      // written back only when the user chooses; add_pending_action does its own clamping.
      std::size_t index = std::min<std::size_t>(pending.trigger, triggers.size() - 1);
      if (rows::choice(widgets, "action-trigger", index, triggers, enabled, kChooserWidth)) {
        pending.trigger = static_cast<std::uint8_t>(index);
      }
    });
    rows::row(widgets, "Select Action:", [&] {
      std::vector<std::string_view> kinds;
      for (std::uint8_t kind = 0; kind < kActionKindCount; ++kind) kinds.push_back(action_kind_label(kind));
      std::size_t index = std::min<std::size_t>(pending.kind, kinds.size() - 1);
      if (rows::choice(widgets, "action-kind", index, kinds, enabled, kChooserWidth)) {
        pending.kind = static_cast<std::uint8_t>(index);
      }
    });
    action_text_row(widgets, pending, enabled);
    rows::end();
  }
  if (widgets.button(std::string(i18n::tr("Add")) + "##add-action", enabled)) {
    // Copied before the attempt, as a successful one clears the text. On refusal the copy is kept
    // with the message, to tell later whether the message still fits what is typed.
    const PendingAction tried = pending;
    if (std::optional<std::string> refused = add_pending_action(s)) {
      s.refused_action.emplace(tried, std::move(*refused));
    } else {
      s.refused_action.reset();
    }
  }
  // The message shows only while the composed action equals the refused one: changing the text,
  // kind or trigger hides it, and changing back shows it again without another press of Add.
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
  if (s.actions.empty()) {
    widgets.fitted_label(i18n::tr("No actions"), {ui_scale::px(540), ui_scale::px(18)}, ui_scale::px(13),
                         palette.text_secondary);
  }
  for (std::size_t i = 0; i < s.actions.size(); ++i) {
    const forms::actions::Trigger trigger = s.actions[i].first;
    // All the Delete buttons carry the same label and id text, so the row's index is what keeps
    // them apart for ImGui; without it they would clash.
    ImGui::PushID(static_cast<int>(i));
    {
      const theme::FontScope strong(theme::semibold(13));
      widgets.label(i18n::tr(forms::actions::label(trigger)));
    }
    ImGui::SameLine();
    widgets.label(forms::actions::describe(s.actions[i].second));
    ImGui::SameLine();
    // Only noted here, since erasing inside the loop would shift the later actions while they are
    // being drawn.
    if (widgets.button(std::string(i18n::tr("Delete")) + "##delete-action", enabled)) removed = i;
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  // Done once the loop and the child are finished, so the row disappears from the next frame on.
  // The remaining actions keep their order by trigger.
  if (removed) s.actions.erase(s.actions.begin() + static_cast<std::ptrdiff_t>(*removed));
}

}  // namespace vl::desktop::prepare
