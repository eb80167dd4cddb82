/*
 * Frames the Preferences page in a scrolling child window sized to the display, with OK below it.
 * The dialog owns the PageState that the page draws from. A tick on the page's Fill & Sign box
 * comes back as a setting change by name, and the option registered here writes it into that
 * state. Other settings don't pass through this class.
 */
#include "preferences_dialog.hpp"

#include <imgui.h>

#include <algorithm>

#include "core/number_text.hpp"
#include "core/path_choice.hpp"
#include "core/settings_members.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

constexpr float kPageWidth = 720;
constexpr float kMinHeight = 180;
constexpr float kRoomAround = 150;

}  // namespace

void PreferencesDialog::attach_settings(SettingTable& settings) {
  settings.store(id(), "flatten_fill_sign", stored::stored_switch(page_.flatten_fill_sign));
  // The name must match the one the page asks to change. The handler keeps a pointer to this
  // dialog, which therefore has to outlive its use. Text that read_switch() doesn't take gives an
  // error and leaves the switch as it was.
  settings.option(id(), "flatten-fill-sign",
                  {[this](Ctx&, std::string_view value) -> base::Status<std::string> {
                     const std::optional<bool> on = read_switch(value, "true", "false");
                     if (!on) return base::err(std::string("flatten-fill-sign must be true or false"));
                     page_.flatten_fill_sign = *on;
                     return base::ok_status<std::string>();
                   },
                   true});
}

void PreferencesDialog::attach(CommandTable& commands, Requests& requests) {
  commands.add("app.preferences", {[](Ctx& ctx) { ctx.dialogs().open(Dialog{DialogKind::Preferences}); }, nullptr});
  requests.expect<ChangeSetting>();
}

Answer PreferencesDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  dialog_heading(widgets, "Preferences");
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // At scale 1 a display 900 high gives 750; one 300 high would give 150 and gets the minimum of
  // 180.
  const float height = std::max(display.y - ui_scale::px(kRoomAround), ui_scale::px(kMinHeight));
  // A large interface size would push the page and its OK past the window:
  // the page narrows and scrolls sideways instead.
  const float width =
      std::min(ui_scale::px(kPageWidth), std::max(display.x - ui_scale::px(kRoomAround), ui_scale::px(kMinHeight)));
  // Fields and boxes framed in the palette's colours, so that they show on
  // the dialog's own fill.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(ctx.palette().hover_fill));
  // Two colours and one style variable are pushed for the page; the pops after EndChild must match
  // these counts, and they keep the framing off the OK button.
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(ctx.palette().border));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, ui_scale::px(1));
  ImGui::BeginChild("vellarin-preferences", ImVec2(width, height), false, ImGuiWindowFlags_HorizontalScrollbar);
  prefs::preferences_page(ctx, page_);
  // Dear ImGui needs EndChild whatever BeginChild returned, so the page is drawn and closed
  // without a test.
  ImGui::EndChild();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  const std::string_view ok = i18n::tr("OK");
  // Moves right by the page's width less the button's, so that OK ends at the page's right edge.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + width - Widgets::pill_size(ok)[0]);
  return widgets.pill_button(ok, true, ctx.palette()) ? Answer::Confirmed : Answer::Open;
}

}  // namespace vl::desktop
