/*
 * Draws the controls of the password protection form with ImGui and the shared widgets. The caller
 * owns the values: each function reads them, draws, and writes a user's choice straight back
 * through a reference or reports it in its return value. The combos go through one helper that
 * translates between a stored number and its row in a fixed table. No state is kept here between
 * frames.
 */
#include "protect_ui.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/grid_row.hpp"

namespace vl::desktop::protect_ui {
namespace {

using ui_scale::px;

constexpr float kFieldWidth = 290;
constexpr float kComboWidth = 300;
// Width and height before scaling; two tiles side by side take 440 of the dialog's 520.
constexpr std::array<float, 2> kTile = {220, 26};

// The value is what the settings store, the label its English text, which is translated when
// drawn.
struct Choice {
  std::uint8_t value;
  std::string_view label;
};

// Listed strongest first, so a row's position isn't its value: row 0 stores 3 and row 3 stores 0.
// Reordering the rows is harmless to the settings, renumbering them isn't.
constexpr std::array<Choice, 4> kCompatibility = {{{3, "PDF 2.0 and later (256-bit AES)"},
                                                   {2, "PDF 1.6 and later (128-bit AES)"},
                                                   {1, "PDF 1.4 and later (128-bit RC4)"},
                                                   {0, "PDF 1.2 and later (40-bit RC4)"}}};
constexpr std::array<Choice, 3> kPrinting = {{{0, "None"}, {1, "Low Resolution (150 dpi)"}, {2, "High Resolution"}}};
constexpr std::array<Choice, 5> kChanges = {
    {{0, "None"},
     {1, "Inserting, deleting, and rotating pages"},
     {2, "Filling in form fields and signing existing signature fields"},
     {3, "Commenting, filling in form fields, and signing existing signature fields"},
     {4, "Any except extracting pages"}}};

// A combo over a fixed table, 300 wide, known to automation by the row's
// label; its closed text is the current value's label, or the fallback's
// when the value is none of the table's.
void choice_combo(Widgets& widgets, std::string_view id, std::string_view row, std::span<const Choice> table,
                  std::uint8_t& field, std::string_view fallback) {
  std::vector<std::string> items;
  // One past the end stands for no match. A printing value of 5 leaves index at 3, shows the
  // fallback text, and stays 5 until the user picks a row.
  std::size_t index = table.size();
  for (std::size_t i = 0; i < table.size(); ++i) {
    items.emplace_back(i18n::tr(table[i].label));
    if (table[i].value == field) index = i;
  }
  const std::string closed(i18n::tr(index < table.size() ? table[index].label : fallback));
  // The bound is tested again after the combo, since index may still be past the end and would
  // read outside the table.
  if (widgets.combo("##" + std::string(id), items, index, px(kComboWidth), {}, i18n::tr(row), closed) &&
      index < table.size()) {
    field = table[index].value;
  }
}

}  // namespace

bool password_row(Widgets& widgets, const theme::Palette& palette, std::string_view label, std::string& password,
                  std::string_view id) {
  const std::string_view shown = i18n::tr(label);
  widgets.label(shown);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, px(1)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, px(4));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px(8), px(6)));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::packed(palette.canvas_background));
  // The input edits the string in place, so a copy is needed to tell whether it changed.
  const std::string before = password;
  widgets.text_input("##" + std::string(id), password, true, {}, {.width = px(kFieldWidth), .name = shown});
  // The pop counts must match the two colours and three style variables pushed above, or the
  // styling leaks into later items.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  return password != before;
}

bool choice_tile(Widgets& widgets, const theme::Palette& palette, bool selected, std::string_view label) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size(px(kTile[0]), px(kTile[1]));
  const std::array<float, 4> rect{at.x, at.y, at.x + size.x, at.y + size.y};
  // Built from the label as given, so tiles shown together need different labels to get different
  // ids.
  const std::string key = "protect-choice-" + std::string(label);
  const Widgets::Sense sense = widgets.sensing_area("##" + key, rect);
  const bool acted = widgets.owned_item(key, "RadioButton", label, rect, selected);
  // Reserves the tile's space in the layout; the shapes and text below go straight to the draw
  // list, which doesn't move the cursor.
  ImGui::Dummy(size);
  if (sense.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  // At scale 1 the circle's centre is 9 across and 13 down; its radius of 8 ends at 17, leaving a
  // gap of 9 before the text at 26.
  const ImVec2 centre(at.x + px(9), at.y + size.y / 2);
  if (selected) {
    list.AddCircleFilled(centre, px(8), theme::packed(palette.accent));
    list.AddCircleFilled(centre, px(3), IM_COL32_WHITE);
  } else {
    list.AddCircle(centre, px(7.5f), theme::packed(palette.text_muted), 0, px(1.5f));
  }
  const theme::Font font = theme::proportional(14);
  // Falls back to ImGui's current font when the theme font has no face, as measuring and drawing
  // both need one.
  ImFont* face = font.face ? font.face : ImGui::GetFont();
  const std::string text(label);
  const ImVec2 extent = face->CalcTextSizeA(font.size, FLT_MAX, 0, text.c_str());
  list.AddText(face, font.size, ImVec2(at.x + px(26), at.y + (size.y - extent.y) / 2), theme::packed(palette.text),
               text.c_str());
  // Either route counts as a click: the registered radio item acting, or a release on the sensing
  // area.
  return acted || sense.released;
}

void advanced_grid(Widgets& widgets, engine::ProtectionSettings& settings, bool viewing) {
  grid_row(widgets, "Compatibility");
  choice_combo(widgets, "protect-algo", "Compatibility", kCompatibility, settings.compatibility,
               kCompatibility.front().label);
  grid_row(widgets, "Encrypt");
  if (widgets.radio(i18n::tr("All document contents"), settings.encrypt_metadata)) settings.encrypt_metadata = true;
  // Tied to level 2 and above, the same boundary hold_scope_to_level keeps. The compatibility
  // combo is drawn first, so a level picked in this frame already counts.
  if (widgets.radio(i18n::tr("All document contents except metadata"), !settings.encrypt_metadata,
                    settings.compatibility >= 2)) {
    settings.encrypt_metadata = false;
  }
  // With an open password alone nothing is restricted: the permission rows
  // would mean nothing.
  if (viewing) return;
  grid_row(widgets, "Printing allowed");
  choice_combo(widgets, "protect-print", "Printing allowed", kPrinting, settings.printing, "High Resolution");
  grid_row(widgets, "Changes allowed");
  choice_combo(widgets, "protect-changes", "Changes allowed", kChanges, settings.changes, "None");
  grid_row(widgets, "");
  widgets.checkbox(i18n::tr("Enable copying of text, images, and other content"), settings.allow_copy);
  widgets.checkbox(i18n::tr("Enable text access for screen reader devices for the visually impaired"),
                   settings.allow_screen_readers);
}

// right is the x position where the row ends, not a width.
ApplyRow apply_row(Widgets& widgets, const theme::Palette& palette, float right, bool apply_enabled) {
  const Widgets::ClosingButtons pressed = widgets.closing_buttons(i18n::tr("Apply"), right, palette, apply_enabled);
  return {pressed.primary, pressed.cancel};
}

}  // namespace vl::desktop::protect_ui
