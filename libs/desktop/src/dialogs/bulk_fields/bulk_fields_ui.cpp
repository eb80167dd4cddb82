/*
 * Draws the dialog body with ImGui on each frame and writes the user's choices straight into the
 * BulkFieldState it is given. show() lays out the heading, the tab strip, a three-column table and
 * the closing buttons; tab_rows() picks the rows for the current tab and property_row() draws each
 * of them. A property's tick is its apply flag, and its editor is disabled while the flag is off.
 * No document is changed here: the caller learns which closing button was pressed and reads the
 * rest from the state.
 */
#include "bulk_fields_ui.hpp"

#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/color_swatches.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/scrolled_body.hpp"

namespace vl::desktop::bulk_fields {
namespace {

// Sizes before scaling; they pass through ui_scale::px where they are used.
constexpr float kContentWidth = 600;
constexpr float kGridHeight = 430;
constexpr float kTooltipWidth = 280;
constexpr float kEditorWidth = 160;

// Draws one row of the open table: tick, editor, then the mixed mark. The checkbox comes first, so
// a tick set in this frame already enables the editor beside it.
template <typename T, typename Editor>
void property_row(Widgets& widgets, std::string_view label, MixedValue<T>& property, Editor editor) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  // The English label after ## is part of the id but is not displayed, so two labels with the same
  // translation still get different ids.
  widgets.checkbox(std::string(i18n::tr(label)) + "##tick-" + std::string(label), property.apply);
  ImGui::TableNextColumn();
  // Scopes the editor's ids to this row. The begin and end form is used because a string_view need
  // not end in a null character.
  ImGui::PushID(label.data(), label.data() + label.size());
  editor(property.value, property.apply);
  ImGui::PopID();
  ImGui::TableNextColumn();
  if (property.mixed) widgets.label(i18n::tr("Mixed"));
}

// A drop-down over names (translated when asked) at the value's index.
template <typename T>
void choice(Widgets& widgets, std::string_view id, T& value, const std::vector<std::string_view>& names, bool enabled,
            bool translate = true) {
  // The value itself is the list index, so names must follow the order of T's values: with Left,
  // Center, Right a value of 1 shows Center, and picking Right stores 2.
  std::vector<std::string> items;
  for (std::string_view name : names) items.emplace_back(translate ? i18n::tr(name) : name);
  std::size_t index = static_cast<std::size_t>(value);
  // A value past the end, such as 3 with three names, is displayed as the first entry. The value
  // itself changes only when the user picks something.
  if (index >= items.size()) index = 0;
  if (!enabled) ImGui::BeginDisabled();
  if (widgets.combo(std::string(id) + "##" + std::string(id), items, index, ui_scale::px(kEditorWidth))) {
    value = static_cast<T>(index);
  }
  if (!enabled) ImGui::EndDisabled();
}

void yes_no(Widgets& widgets, std::string_view label, bool& value, bool enabled) {
  // Yes is entry 0 and No is entry 1, so false maps to index 1 and a picked index of 0 maps back
  // to true.
  std::size_t index = value ? 0 : 1;
  const std::vector<std::string> items = {std::string(i18n::tr("Yes")), std::string(i18n::tr("No"))};
  if (!enabled) ImGui::BeginDisabled();
  if (widgets.combo(std::string(label) + "##yes-no", items, index, ui_scale::px(kEditorWidth))) value = index == 0;
  if (!enabled) ImGui::EndDisabled();
}

void number_editor(Widgets& widgets, std::string_view id, double& value, double max, bool enabled) {
  // The widget takes the enabled flag itself, unlike the editors that wrap theirs in BeginDisabled
  // and EndDisabled.
  widgets.number(std::string(id) + "##number", value, 0, max, ui_scale::px(kEditorWidth), enabled);
}

// Must run between BeginTable and EndTable, as each property_row() starts a new table row. Rows
// that suit only some kinds of field depend on the all_ flags.
void tab_rows(Widgets& widgets, BulkFieldState& s, const theme::Palette& palette) {
  using forms::BorderStyle;
  switch (s.tab) {
    case BulkTab::General:
      property_row(widgets, "Tooltip:", s.tooltip, [&](std::string& text, bool on) {
        // The flag arrives by value, so it cannot change while the input is drawn and the Begin
        // and End calls stay paired.
        if (!on) ImGui::BeginDisabled();
        widgets.text_input("##tooltip", text, false, {}, {.width = ui_scale::px(kTooltipWidth)});
        if (!on) ImGui::EndDisabled();
      });
      property_row(widgets, "Read Only", s.read_only, [&](bool& v, bool on) { yes_no(widgets, "Read Only", v, on); });
      property_row(widgets, "Required", s.required, [&](bool& v, bool on) { yes_no(widgets, "Required", v, on); });
      property_row(widgets, "Locked", s.locked, [&](bool& v, bool on) { yes_no(widgets, "Locked", v, on); });
      break;
    case BulkTab::Appearance:
      if (s.all_textual) {
        property_row(widgets, "Font Size:", s.font_size,
                     [&](double& v, bool on) { number_editor(widgets, "Font size", v, 100, on); });
        property_row(widgets, "Font:", s.font, [&](forms::FieldFont& v, bool on) {
          std::vector<std::string_view> names = {"Helvetica", "Times Roman", "Courier"};
          // Unticked, the box names what the fields have.
          if (!on) names[static_cast<std::size_t>(v)] = s.font_label;
          // Translation is on just while the row is unticked, so the font names offered for
          // picking appear as written.
          choice(widgets, "bulk-font", v, names, on, !on);
        });
        property_row(widgets, "Text Color:", s.text_color, [&](Rgb& v, bool on) {
          // The colour is written only when one comes back; an empty result keeps the current one.
          if (const std::optional<Rgb> picked = field_color_swatches(widgets, "text", v, on, palette)) v = *picked;
        });
      }
      property_row(widgets, "Border Color:", s.border_color,
                   [&](std::optional<Rgb>& v, bool on) { optional_field_color(widgets, "border", v, on, palette); });
      property_row(widgets, "Fill Color:", s.fill_color,
                   [&](std::optional<Rgb>& v, bool on) { optional_field_color(widgets, "fill", v, on, palette); });
      property_row(widgets, "Line Thickness:", s.border_width,
                   [&](double& v, bool on) { number_editor(widgets, "Line thickness", v, 12, on); });
      property_row(widgets, "Line Style:", s.border_style, [&](BorderStyle& v, bool on) {
        choice(widgets, "bulk-style", v, {"Solid", "Dashed", "Beveled", "Inset", "Underline"}, on);
      });
      break;
    case BulkTab::Options:
      if (s.all_text || s.all_choice) {
        property_row(widgets, "Alignment:", s.alignment, [&](std::uint64_t& v, bool on) {
          choice(widgets, "bulk-align", v, {"Left", "Center", "Right"}, on);
        });
      }
      if (s.all_text) {
        property_row(widgets, "Multi-line", s.multiline,
                     [&](bool& v, bool on) { yes_no(widgets, "Multi-line", v, on); });
        property_row(widgets, "Character limit:", s.max_len, [&](std::uint64_t& v, bool on) {
          // The limit is an integer but the widget edits a double, so it goes through a local and
          // is rounded back: 12.6 becomes 13. It is stored only when the widget reports a change.
          double limit = static_cast<double>(v);
          if (widgets.number("Character limit##number", limit, 0, 1000000, ui_scale::px(kEditorWidth), on)) {
            v = static_cast<std::uint64_t>(std::llround(limit));
          }
        });
      }
      if (s.all_buttons) {
        property_row(widgets, "Button Style:", s.check_style, [&](forms::CheckStyle& v, bool on) {
          choice(widgets, "bulk-check-style", v, {"Check", "Circle", "Cross", "Diamond", "Square", "Star"}, on);
        });
      }
      // These rows come from data. Each label also serves as the row's id, so two flags with the
      // same label would clash.
      for (FlagOption& flag : s.flags) {
        property_row(widgets, flag.label, flag.value, [&](bool& v, bool on) { yes_no(widgets, flag.label, v, on); });
      }
      break;
  }
}

// Returns English text that show() translates; an empty result means no hint line is drawn.
std::string_view hint(const BulkFieldState& s) {
  switch (s.tab) {
    case BulkTab::General: return "To change locked fields, also set Locked to No.";
    case BulkTab::Appearance: return s.all_textual ? "Font size 0 uses automatic sizing." : "";
    case BulkTab::Options:
      return s.all_text ? "Character limit 0 means no limit. A comb of characters needs a limit." : "";
  }
  return "";
}

}  // namespace

Widgets::ClosingButtons show(Widgets& widgets, BulkFieldState& state, const theme::Palette& palette) {
  const float width = ui_scale::px(kContentWidth);
  // An invisible item of zero height claims the full content width before anything else is laid
  // out.
  ImGui::Dummy(ImVec2(width, 0));
  widgets.fitted_label(i18n::tr("Shared Field Properties"), {width, ui_scale::px(26)}, theme::semibold(18),
                       palette.text);
  widgets.label(i18n::current().tr_plural(state.names.size(), "{n} field selected", "{n} fields selected"));
  widgets.fitted_label(i18n::tr("Only checked properties will change. Mixed means the selected fields have different "
                                "values."),
                       {width, ui_scale::px(18)}, ui_scale::px(13), palette.text_muted);
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));

  // The Options tab only where it has rows.
  const bool options = state.all_text || state.all_choice || state.all_buttons;
  for (const auto& [tab, name] : {std::pair{BulkTab::General, "General"}, std::pair{BulkTab::Appearance, "Appearance"},
                                  std::pair{BulkTab::Options, "Options"}}) {
    if (tab == BulkTab::Options && !options) continue;
    if (tab != BulkTab::General) ImGui::SameLine();
    // A click changes state.tab before the table is drawn, so the new tab's rows appear in the
    // same frame.
    if (widgets.underline_tab(i18n::tr(name), state.tab == tab, palette)) state.tab = tab;
  }
  // Falls back to General when Options is current but not offered, so the rows and the hint never
  // belong to a tab missing from the strip.
  if (state.tab == BulkTab::Options && !options) state.tab = BulkTab::General;
  ImGui::Separator();

  {
    // The enclosing block ends this object's lifetime before the error line and the buttons are
    // drawn.
    const ScrolledBody body("bulk-fields", width);
    ImGui::BeginChild("bulk-scroll", ImVec2(width, ui_scale::px(kGridHeight)), false);
    // Pushed and popped outside the BeginTable test, so the style stack balances even when the
    // table is not drawn. EndTable, in contrast, may run only after BeginTable returned true.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ui_scale::px(8), ui_scale::px(5)));
    if (ImGui::BeginTable("bulk-field-properties", 3)) {
      tab_rows(widgets, state, palette);
      ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
    if (const std::string_view line = hint(state); !line.empty()) {
      widgets.fitted_label(i18n::tr(line), {width, ui_scale::px(18)}, ui_scale::px(13), palette.text_muted);
    }
    ImGui::EndChild();
  }
  // Drawn below the scrolling child, so the message stays in view wherever the rows are scrolled.
  if (state.error) {
    ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
    widgets.label(i18n::tr(*state.error));
  }
  ImGui::Separator();

  return widgets.closing_buttons(i18n::tr("OK"), ImGui::GetCursorPosX() + width, palette);
}

}  // namespace vl::desktop::bulk_fields
