/*
 * Edits the shared redaction properties in place, so a change takes effect before OK is pressed.
 * The command copies them to opened_ before it opens the dialog; confirmed() drops that copy and
 * cancelled() writes it back. body() draws one table, to which fill_rows(), code_rows() and
 * look_rows() add their rows, writing to the same properties. Two switches decide what can be
 * edited: use_overlay enables the whole overlay part, and use_codes picks between custom text and
 * codes.
 */
#include "redact_props_dialog.hpp"

#include <imgui.h>

#include <array>
#include <string>
#include <vector>

#include "core/path_choice.hpp"
#include "desktop/color_swatches.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/grid_row.hpp"
#include "shared/scrolled_body.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 380;
constexpr float kTextWidth = 220;
constexpr float kComboWidth = 200;
constexpr float kSizeWidth = 90;
constexpr std::size_t kCodesPerRow = 4;
// The position in this list has to equal the enum's value, since look_rows() uses style.font as
// the index of the combo's current entry.
constexpr annot::StandardFont kFonts[] = {annot::StandardFont::Helvetica, annot::StandardFont::Times,
                                          annot::StandardFont::Courier};

void fill_rows(Widgets& widgets, redact_ui::RedactionProperties& p, const theme::Palette& palette) {
  grid_row(widgets, "Redacted area fill colour:");
  // An empty fill means no colour. Ticking the box clears it, unticking starts again from black,
  // and picking a swatch below sets a fill, which unticks the box on the next frame.
  bool none = !p.fill;
  if (widgets.checkbox(i18n::tr("No colour"), none)) p.fill = none ? std::nullopt : std::optional(annot::Rgb{0, 0, 0});
  grid_row(widgets, "");
  if (const std::optional<content::Rgb> picked = comments::color_swatches(widgets, "fill", p.fill, true, palette)) {
    p.fill = *picked;
  }
}

void code_rows(Widgets& widgets, redact_ui::RedactionProperties& p) {
  // Taken before the radio button, so a click on it enables the rows below from the next frame.
  const bool codes_on = p.use_overlay && p.use_codes;
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // Stays outside the disabled block and depends on use_overlay alone; otherwise codes could not
  // be switched on while custom text is in use.
  if (widgets.radio(i18n::tr("Redaction code:"), p.use_codes, p.use_overlay)) p.use_codes = true;
  ImGui::TableNextColumn();
  const auto sets = redact::codes::code_sets();
  std::vector<std::string> names;
  // Stays 0, the first set, if no set has the stored id.
  std::size_t current = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    names.emplace_back(sets[i].name);
    if (sets[i].id == p.code_set) current = i;
  }
  ImGui::BeginDisabled(!codes_on);
  if (widgets.combo("##redaction-code-set", names, current, ui_scale::px(kComboWidth), {}, "redaction-code-set") &&
      current < sets.size()) {
    redact_ui::choose_code_set(p, sets[current].id);
  }
  // Looked up after the combo, so the boxes follow a set chosen in this frame.
  const std::span<const std::string_view> codes = redact_ui::code_set_of(p.code_set).codes;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Six codes give a row of four (i = 0 to 3) and a row of two (i = 4 and 5).
    if (i % kCodesPerRow == 0) {
      grid_row(widgets, "");
    } else {
      ImGui::SameLine();
    }
    bool ticked = std::find(p.selected_codes.begin(), p.selected_codes.end(), codes[i]) != p.selected_codes.end();
    if (widgets.checkbox(codes[i], ticked, codes_on)) redact_ui::toggle_code(p, codes[i], ticked);
  }
  ImGui::EndDisabled();
}

void look_rows(Widgets& widgets, redact_ui::RedactionProperties& p, const theme::Palette& palette) {
  annot::RedactStyle& style = p.overlay_style;
  ImGui::BeginDisabled(!p.use_overlay);
  grid_row(widgets, "Font:");
  std::vector<std::string> fonts;
  for (const annot::StandardFont font : kFonts) fonts.emplace_back(annot::label(font));
  std::size_t font = static_cast<std::size_t>(style.font);
  if (widgets.combo("##overlay-font", fonts, font, ui_scale::px(kComboWidth), {}, "overlay-font") &&
      font < fonts.size()) {
    style.font = kFonts[font];
  }
  grid_row(widgets, "Font size:");
  // A size of 0 stands for auto-size. Unticking the box sets 10, which lies within the 2 to 144 of
  // the field below; that field is not drawn while auto-size is on, so it never gets the 0.
  bool auto_size = style.font_size <= 0;
  if (widgets.checkbox(i18n::tr("Auto-size text to fit redaction region"), auto_size, p.use_overlay)) {
    style.font_size = auto_size ? 0 : 10;
  }
  if (!auto_size) {
    widgets.drag_number(
        "##overlay-size", style.font_size,
        {.min = 2, .max = 144, .speed = 0.25, .decimals = 0, .suffix = " pt", .width = ui_scale::px(kSizeWidth)});
  }
  grid_row(widgets, "Font colour:");
  if (const std::optional<content::Rgb> picked =
          comments::color_swatches(widgets, "font", style.text_color, p.use_overlay, palette)) {
    style.text_color = *picked;
  }
  grid_row(widgets, "");
  widgets.checkbox(i18n::tr("Repeat overlay text"), style.repeat, p.use_overlay);
  grid_row(widgets, "Text alignment:");
  const std::array<std::string_view, 3> alignments = {"Left", "Center", "Right"};
  for (std::uint8_t i = 0; i < alignments.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (widgets.radio(i18n::tr(alignments[i]), style.align == i, p.use_overlay)) style.align = i;
  }
  ImGui::EndDisabled();
}

}  // namespace

void RedactPropsDialog::attach(CommandTable& commands, Requests&) {
  commands.add("redact.properties", {[this](Ctx& ctx) {
                                       opened_ = *properties_;
                                       ctx.dialogs().open(Dialog{DialogKind::RedactProps});
                                     },
                                     nullptr});
}

Answer RedactPropsDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  redact_ui::RedactionProperties& p = *properties_;
  dialog_heading(widgets, "Redaction Tool Properties");
  {
    // The inner braces end the scrolled part before the closing buttons, which are drawn outside
    // it. The style variable pushed inside is popped inside too, so the two scopes nest.
    const ScrolledBody body("redact-props", ui_scale::px(kWidth));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(6), ui_scale::px(5)));
    if (ImGui::BeginTable("redact-props", 2, ImGuiTableFlags_SizingFixedFit)) {
      fill_rows(widgets, p, palette);
      grid_row(widgets, "");
      widgets.checkbox(i18n::tr("Use overlay text"), p.use_overlay);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      if (widgets.radio(i18n::tr("Custom text:"), !p.use_codes, p.use_overlay)) p.use_codes = false;
      ImGui::TableNextColumn();
      ImGui::BeginDisabled(!p.use_overlay || p.use_codes);
      widgets.text_input("##redact-custom-text", p.custom_text, false, {}, {.width = ui_scale::px(kTextWidth)});
      ImGui::EndDisabled();
      code_rows(widgets, p);
      look_rows(widgets, p, palette);
      ImGui::EndTable();
    }
    ImGui::PopStyleVar();
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(12)));
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("OK"), left + ui_scale::px(kWidth), palette);
  return pressed.primary ? Answer::Confirmed : pressed.cancel ? Answer::Cancelled : Answer::Open;
}

void RedactPropsDialog::confirmed(Ctx&) { opened_.reset(); }

void RedactPropsDialog::cancelled(Ctx&) {
  // The exchange empties opened_ while restoring, so a snapshot is written back at most once;
  // without a snapshot the properties stay as they are.
  if (opened_) *properties_ = *std::exchange(opened_, std::nullopt);
}

}  // namespace vl::desktop
