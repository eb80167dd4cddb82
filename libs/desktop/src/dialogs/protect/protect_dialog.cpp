/*
 * Runs the password protection form: the command clears the state and opens the dialog, body draws
 * it each frame and edits the state in place, and confirmed turns the state into an engine edit.
 * Inside body the order matters: fields and options are drawn first, then the metadata scope is
 * corrected, then the form is validated, so the message and the Apply button reflect what was
 * entered in the same frame. The rules live in the state struct and are asked again before the
 * edit is made.
 */
#include "protect_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/protect/password_rules.hpp"
#include "dialogs/protect/protect_ui.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

using ui_scale::px;

constexpr float kWidth = 520;
constexpr float kChevron = 14;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

// A line in a font and colour of its own, wrapped at the dialog's width.
void coloured_line(Widgets& widgets, std::string_view text, const theme::Font& font, const theme::Colour& colour) {
  const theme::FontScope scope(font);
  widgets.paragraph(text, px(kWidth), colour);
}

// "Advanced Options" as a frameless button with a chevron after it, up
// while the options show; the chevron is the icon set's, which every
// face draws.
bool advanced_toggle(Widgets& widgets, const theme::Palette& palette, bool open) {
  bool clicked = false;
  {
    const theme::FontScope heading(theme::semibold(13));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    // No inner margin across, so its text lines up with the labels above.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, ImGui::GetStyle().FramePadding.y));
    // The part after ## is ImGui's hidden id suffix: it isn't drawn and keeps the button's id
    // apart from other items with the same text.
    clicked = widgets.text_button(std::string(i18n::tr("Advanced Options")) + "##protect-advanced-toggle");
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
  }
  // These describe the last item submitted, so nothing may be drawn between the button and here.
  // The chevron is painted from the button's right edge outwards, and so lies beyond the area that
  // takes the click.
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  const float side = px(kChevron);
  // Centres the chevron on the button: with edges at 100 and 124 and a side of 14, its top is at
  // 105.
  const float top = (min.y + max.y - side) / 2;
  icons::paint(*ImGui::GetWindowDrawList(), {max.x, top, max.x + side, top + side},
               open ? "chevron-up" : "chevron-down", std::round(side), theme::packed(palette.text));
  return clicked;
}

}  // namespace

void ProtectDialog::attach(CommandTable& commands, Requests&) {
  commands.add("protect.password", {[this](Ctx& ctx) {
                                      // Resets before opening, so passwords, options and the
                                      // Viewing choice from an earlier showing don't come back.
                                      state_ = {};
                                      ctx.dialogs().open(Dialog{DialogKind::Protect});
                                    },
                                    nullptr});
}

bool ProtectDialog::ready(const Ctx& ctx) const {
  const DocView* view = ctx.tabs().active_view();
  // Without an active view, or when the engine has no document for it, this is null and the dialog
  // counts as not ready.
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  return document && document->has_full_permissions();
}

Answer ProtectDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ProtectPasswordDialog& form = state_;
  // Taken before anything is drawn, as each item moves the cursor; the button row at the end needs
  // it to find the dialog's right edge.
  const float left = ImGui::GetCursorPosX();
  // An empty item of full width, so the content stays this wide even when its texts are short.
  ImGui::Dummy(ImVec2(px(kWidth), 0));
  {
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::tr("Protect Using Password"));
  }
  space(4);
  ImGui::Separator();
  space(6);
  widgets.label(i18n::tr("Requires user to enter a password for:"));
  space(4);
  // Each tile sets its own value instead of toggling, so clicking the selected one again changes
  // nothing.
  if (protect_ui::choice_tile(widgets, palette, form.open_password, i18n::tr("Viewing"))) form.open_password = true;
  ImGui::SameLine(0, 0);
  if (protect_ui::choice_tile(widgets, palette, !form.open_password, i18n::tr("Editing"))) form.open_password = false;
  space(10);
  protect_ui::password_row(widgets, palette, "Type Password", form.password, "protect-pw");
  if (!form.password.empty()) {
    const protect_ui::Strength strength = protect_ui::password_strength(form.password);
    coloured_line(widgets, i18n::fill(i18n::tr("Strength: {s}"), {{"s", i18n::tr(strength.word)}}),
                  theme::medium(11.5f), strength.colour);
  }
  space(6);
  protect_ui::password_row(widgets, palette, "Re-type Password", form.confirmation, "protect-pw2");
  space(6);
  if (advanced_toggle(widgets, palette, form.advanced_open)) form.advanced_open = !form.advanced_open;
  if (form.advanced_open) {
    // Half the spacing on each side of a cell; the combos and radio
    // buttons outlined, as their fill is the dialog's own.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(6), px(4)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, px(1)));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
    // EndTable may be called only when BeginTable returned true, while the styles pushed before it
    // must be popped either way.
    if (ImGui::BeginTable("protect-advanced", 2, ImGuiTableFlags_SizingFixedFit)) {
      protect_ui::advanced_grid(widgets, form.settings, form.open_password);
      ImGui::EndTable();
    }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    // Runs after the grid because its combo may just have lowered the level to RC4 with metadata
    // still excluded.
    form.hold_scope_to_level();
  }
  space(8);
  const std::optional<std::string_view> problem = form.validate();
  // With both fields empty the problem stays unspoken, yet it still disables Apply below.
  if (problem && protect_ui::any_filled(form.password, form.confirmation)) {
    coloured_line(widgets, i18n::tr(*problem), theme::proportional(12), palette.text_muted);
  }
  coloured_line(
      widgets,
      i18n::tr(form.open_password ? "Anyone opening the document will need this password. It's applied when "
                                    "you save."
                                  : "The document opens without a password; this password is needed to change "
                                    "the restrictions. It's applied when you save."),
      theme::proportional(11.5f), palette.text_muted);
  space(12);
  const protect_ui::ApplyRow pressed = protect_ui::apply_row(widgets, palette, left + px(kWidth), !problem);
  if (pressed.apply && !problem) return Answer::Confirmed;
  return pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void ProtectDialog::confirmed(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  // validate returns a message when a rule is broken, so a true value here means stop. The active
  // view is looked up afresh and may be gone.
  if (!view || state_.validate()) return;
  // When the edit isn't accepted, the form keeps its contents and no notice appears.
  if (!ctx.edits().apply(view->id, state_.to_edit())) return;
  // The typed password goes with the dialog once the engine holds it.
  state_ = {};
  ctx.notices().notify("Password protection will be applied when you save", {});
}

}  // namespace vl::desktop
