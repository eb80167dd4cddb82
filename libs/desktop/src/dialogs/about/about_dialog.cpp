/*
 * Draws the About dialog afresh each frame and registers the help.about command that opens it. The
 * icon and the grouped name and version share the first line, with the wrapped sentences and the
 * Close button under them.
 */
#include "about_dialog.hpp"

#include <imgui.h>

#include <string>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/version.hpp"
#include "desktop/widgets.hpp"
#include "shared/button_row.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 780;
constexpr float kIconSide = 40;

// The program's icon in a square of its own, read by automation as a
// picture of the program.
void app_icon(Widgets& widgets, const theme::Palette& palette) {
  const float side = ui_scale::px(kIconSide);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Painting into the draw list takes no room in the layout, so this Dummy reserves the square
  // that the next item is placed beside.
  ImGui::Dummy(ImVec2(side, side));
  icons::paint(*ImGui::GetWindowDrawList(), {at.x, at.y, at.x + side, at.y + side}, "file-text", side,
               theme::packed(palette.text));
  widgets.picture("Vellarin", {at.x, at.y, at.x + side, at.y + side});
}

}  // namespace

void AboutDialog::attach(CommandTable& commands, Requests&) {
  commands.add("help.about", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::About}); }, nullptr});
}

Answer AboutDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float width = ui_scale::px(kWidth);
  ImGui::Dummy(ImVec2(width, 0));
  app_icon(widgets, palette);
  ImGui::SameLine();
  ImGui::BeginGroup();
  {
    const theme::FontScope name(theme::semibold(20));
    widgets.label("Vellarin");
  }
  widgets.label(i18n::fill(i18n::tr("Version {v}"), {{"v", kReleaseVersion}}));
  ImGui::EndGroup();
  // After EndGroup the cursor is back at the line's left edge, so texts wrap 780 scaled points
  // from there. The position is popped before the button row, which must not wrap.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  widgets.label(i18n::tr("A private, offline-first PDF reader and editor."));
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
  widgets.label(i18n::tr("Open-source software. License and third-party notices are included with the installation."));
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  // button_row gives the pressed button's label, or an empty one while nothing is pressed. Close
  // is the only button, so a press of it is the only way body() ends.
  return button_row(widgets, palette, 0, "Close", {}).empty() ? Answer::Open : Answer::Cancelled;
}

}  // namespace vl::desktop
