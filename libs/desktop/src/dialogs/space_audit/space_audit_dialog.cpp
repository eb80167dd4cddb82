/*
 * Draws the audit held in the optimizer's choices as a three-column table, and on OK opens the
 * Optimize dialog. The choices are shared through a pointer to const, so this dialog only reads
 * them. The table's measured right edge decides where body puts the button.
 */
#include "space_audit_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

// Steps to the next column itself, so three calls fill one row. The headings need no TableNextRow,
// because the first TableNextColumn starts a row.
void cell(Widgets& widgets, const std::string& text, const theme::Colour& colour, bool strong) {
  ImGui::TableNextColumn();
  const theme::FontScope font(strong ? theme::semibold(14) : theme::medium(14));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(colour));
  widgets.label(text);
  ImGui::PopStyleColor();
}

}  // namespace

Answer SpaceAuditDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  dialog_heading(widgets, "Space Audit");
  // Stands in for the table's edge when BeginTable returns false, which leaves the button at the
  // left.
  float right = ImGui::GetCursorPosX();
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(12), px(2)));
  if (ImGui::BeginTable("space-audit", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
    for (const std::string_view heading : {"Description", "Bytes", "Percentage"}) {
      cell(widgets, std::string(i18n::tr(heading)), palette.text_muted, false);
    }
    for (const optimize_ui::AuditLine& line : optimize_ui::audit_lines(choices_->audit)) {
      ImGui::TableNextRow();
      cell(widgets, line.description, palette.text, line.total);
      cell(widgets, line.bytes, palette.text, line.total);
      cell(widgets, line.share, palette.text, line.total);
    }
    ImGui::EndTable();
    // EndTable makes the table the last item, so its edge can be read here, in screen coordinates.
    // A table ending at 700 in a window at 200 gives 500, and a button 80 wide then starts at 420.
    right = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
  }
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, px(12)));
  const std::string_view ok = i18n::tr("OK");
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - Widgets::pill_size(ok)[0]));
  return widgets.pill_button(ok, true, palette) ? Answer::Confirmed : Answer::Open;
}

void SpaceAuditDialog::confirmed(Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Optimize}); }

}  // namespace vl::desktop
