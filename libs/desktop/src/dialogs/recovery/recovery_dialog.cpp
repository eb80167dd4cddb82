/*
 * Asks one question about all the autosaved documents in the shared offers. body() draws the list
 * and two buttons each frame and keeps answering Open until one is pressed; it then stores the
 * choice in restore_ and answers Confirmed. confirmed() reads restore_ and sends the offers' keys
 * in a restore or a discard request, so body() has to set the flag first.
 */
#include "recovery_dialog.hpp"

#include <imgui.h>

#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "recovery_age.hpp"
#include "shared/prompt_heading.hpp"

namespace vl::desktop {
namespace {

constexpr float kContentWidth = 520;
constexpr float kColumnSpacing = 18;
constexpr float kRowSpacing = 6;

}  // namespace

void RecoveryDialog::attach(CommandTable&, Requests& requests) {
  requests.expect<RestoreRecoveries>();
  requests.expect<DiscardRecoveries>();
}

Answer RecoveryDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  ImGui::Dummy(ImVec2(ui_scale::px(kContentWidth), 0));
  prompt_heading(widgets, "clock-3", i18n::tr("Recover unsaved documents?"), theme::semibold(18), palette);
  ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
  ImGui::PushTextWrapPos(left + ui_scale::px(kContentWidth));
  widgets.label(i18n::tr("Vellarin didn't shut down normally. These documents had changes that were autosaved:"));
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  // Read once before the loop, so every row's age is measured from the same moment.
  const std::uint64_t now = unix_now();
  // Padding counts on both sides of a cell, so half of each gap is set: 9 + 9 gives 18 between
  // columns, 3 + 3 gives 6 between rows. Pushed before BeginTable, it is popped after the if,
  // whether or not the table was drawn.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                      ImVec2(ui_scale::px(kColumnSpacing) / 2, ui_scale::px(kRowSpacing) / 2));
  if (ImGui::BeginTable("recoverable", 2, ImGuiTableFlags_SizingFixedFit)) {
    for (const RecoveryMeta& meta : offers_->offered) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      {
        const theme::FontScope name(theme::medium(13));
        widgets.label(meta.name);
      }
      ImGui::TableNextColumn();
      std::string age = recovery_age(now, meta.saved_at);
      if (meta.encrypted) age += i18n::tr(" \u00b7 password-protected");
      ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
      widgets.label(age);
      ImGui::PopStyleColor();
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  // Laid out from the right: Recover, then Discard before it.
  const std::string_view recover = i18n::tr("Recover"), discard = i18n::tr("Discard");
  // Start of the Discard pill, counted back from the right edge. With a scale of 1, left at 20,
  // pills of 80 and 70 and a spacing of 8: 20 + 520 - 80 - 8 - 70 = 382.
  ImGui::SetCursorPosX(left + ui_scale::px(kContentWidth) - Widgets::pill_size(recover)[0] -
                       ImGui::GetStyle().ItemSpacing.x - Widgets::pill_size(discard)[0]);
  std::optional<bool> choice;  // recover_choice: true recovers, false discards, none undecided
  if (widgets.pill_button(discard, false, palette)) choice = false;
  ImGui::SameLine();
  if (widgets.pill_button(recover, true, palette)) choice = true;
  if (!choice) return Answer::Open;
  restore_ = *choice;
  return Answer::Confirmed;
}

void RecoveryDialog::confirmed(Ctx& ctx) {
  std::vector<std::string> keys;
  for (const RecoveryMeta& meta : offers_->offered) keys.push_back(meta.key);
  if (restore_) {
    ctx.requests().ask(ctx, RestoreRecoveries{std::move(keys)});
  } else {
    ctx.requests().ask(ctx, DiscardRecoveries{std::move(keys)});
  }
}

}  // namespace vl::desktop
