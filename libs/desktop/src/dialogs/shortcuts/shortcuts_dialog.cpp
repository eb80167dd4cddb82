/*
 * Registers the command that opens the shortcuts list and draws that list as a two-column table,
 * keys on the left and descriptions on the right. The rows are fetched again in every frame and
 * nothing is kept between frames.
 */
#include "shortcuts_dialog.hpp"

#include <imgui.h>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "shared/button_row.hpp"
#include "shared/scrolled_body.hpp"
#include "shortcut_rows.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 520;
constexpr float kListHeight = 460;
constexpr float kKeysText = 12.5f;

}  // namespace

void ShortcutsDialog::attach(CommandTable& commands, Requests&) {
  commands.add("help.shortcuts", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Shortcuts}); }, nullptr});
}

Answer ShortcutsDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  dialog_heading(widgets, "Keyboard shortcuts");
  const std::vector<dialogs::ShortcutRow> rows = dialogs::shortcut_rows();
  const float width = ui_scale::px(kWidth);
  // The extra 6 is the 3 of cell padding above and below the text, so a change to the padding
  // below belongs here too.
  const float row_height = ImGui::GetTextLineHeightWithSpacing() + ui_scale::px(6);
  // A short list gets just the height of its rows; a longer one stops at kListHeight and the table
  // scrolls.
  const float height = std::min(ui_scale::px(kListHeight), row_height * static_cast<float>(rows.size()));
  {
    const ScrolledBody body("shortcuts", width);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(12), ui_scale::px(3)));
    if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_ScrollY, ImVec2(width, height))) {
      for (const dialogs::ShortcutRow& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        {
          const theme::FontScope keys(theme::font(theme::Family::Monospace, kKeysText));
          widgets.label(row.keys);
        }
        ImGui::TableNextColumn();
        widgets.label(row.description);
      }
      ImGui::EndTable();
    }
    // Outside the if, because the padding was pushed whether or not the table opened.
    ImGui::PopStyleVar();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  // Close is the sole button, so any press ends the dialog, and as there is nothing to confirm the
  // answer is Cancelled.
  return button_row(widgets, ctx.palette(), 0, "Close", {}).empty() ? Answer::Open : Answer::Cancelled;
}

}  // namespace vl::desktop
