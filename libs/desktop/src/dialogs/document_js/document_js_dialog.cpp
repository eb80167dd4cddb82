/*
 * Draws a dialog that edits the active document's named scripts and turns its buttons into
 * undoable edits. The command clears the typed state and opens the dialog; each frame body shows
 * the fields and the script list, and a click in the list copies that script into the fields. Save
 * and Delete are only noted in asked_ while drawing, and upkeep then carries them out through
 * ctx.edits(). The document is looked up again for each use, so no pointer to it is kept between
 * frames.
 */
#include "document_js_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/path_choice.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/engine.hpp"
#include "shared/button_row.hpp"
#include "shared/outlined_fields.hpp"

namespace vl::desktop {
namespace {

constexpr float kWidth = 520;
constexpr float kNameWidth = 240;
constexpr float kListHeight = 120;
constexpr float kSourceRows = 8;
constexpr float kCodeText = 13;

// Null when no tab is active or the engine has no document for the active view's id.
const engine::Document* active_document(const Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  return view ? ctx.engine().document(view->id) : nullptr;
}

// Text of nothing but spaces, tabs and line breaks gives an empty string, which save and remove
// take as no name. For two spaces, "Init" and a space, first is 2 and the last kept index is 5, so
// 5 - 2 + 1 = 4 characters are kept.
std::string without_surrounding_space(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace

void DocumentJsDialog::attach(CommandTable& commands, Requests&) {
  commands.add("tools.document_js", {[this](Ctx& ctx) {
                                       state_ = {};
                                       ctx.dialogs().open(Dialog{DialogKind::DocumentJs});
                                     },
                                     nullptr});
}

// body dereferences the active document without a check, so it relies on this being true for the
// frame it draws.
bool DocumentJsDialog::ready(const Ctx& ctx) const { return active_document(ctx) != nullptr; }

void DocumentJsDialog::script_list(Ctx& ctx, const std::vector<forms::scripting::DocumentScript>& scripts) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float line = ImGui::GetTextLineHeight();
  const float row = line + ui_scale::px(6);
  const float inner = scripts.empty() ? line : row * static_cast<float>(scripts.size());
  // The 16 added are the 8 of padding above and below. With a text line of 14 at scale 1 a row is
  // 20 high: three scripts give 76, while six would give 136 and are held at 120, the rest being
  // reached by scrolling.
  const float height = std::min(inner + ui_scale::px(16), ui_scale::px(kListHeight));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::packed(palette.hover_fill));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, ui_scale::px(6));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(8), ui_scale::px(8)));
  ImGui::BeginChild("doc-js-list", ImVec2(ui_scale::px(kWidth), height), false,
                    ImGuiWindowFlags_AlwaysUseWindowPadding);
  if (scripts.empty()) {
    widgets.paragraph(i18n::tr("This document has no document-level scripts."), ImGui::GetContentRegionAvail().x,
                      palette.text_muted);
  }
  // Rows touch: the list is exactly as high as its rows.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  ImDrawList& list = *ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    const forms::scripting::DocumentScript& script = scripts[i];
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const std::array<float, 4> rect{top.x, top.y, top.x + ImGui::GetContentRegionAvail().x, top.y + row};
    const std::string key = "script" + std::to_string(i);
    // Compared with the name exactly as typed, so typing an existing name highlights its row, but
    // a stray space before it does not, though save and remove would still find that script.
    const bool selected = script.name == state_.name;
    const Widgets::Sense sense = widgets.sensing_area("##" + key, rect);
    const bool acted = widgets.owned_item(key, "ListItem", script.name, rect, selected);
    if (selected || sense.hovered) {
      list.AddRectFilled(ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[3]),
                         theme::packed(selected ? palette.accent_soft : palette.raised_fill), ui_scale::px(4));
    }
    // The fill is drawn first so that the label lies over it; the label is set in by 6 and centred
    // in the row's height.
    ImGui::SetCursorScreenPos(ImVec2(rect[0] + ui_scale::px(6), rect[1] + (row - line) / 2));
    widgets.fitted_label(script.name, {rect[2] - rect[0] - ui_scale::px(12), line}, theme::proportional(13),
                         palette.text);
    // Placing the label moved the cursor. Going back to the row's corner and taking up its full
    // size makes the next row start exactly one row lower, whatever the label measured.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(rect[2] - rect[0], row));
    // A release counts as a click only if the pointer did not move, so a drag across the list
    // doesn't overwrite what was typed.
    if (acted || (sense.released && !sense.moved)) {
      state_.name = script.name;
      state_.script = script.script;
    }
  }
  // The spacing was pushed inside the child, so it is popped before EndChild; the two variables
  // and the colour pushed before BeginChild come off after it.
  ImGui::PopStyleVar();
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
}

Answer DocumentJsDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const engine::Document& document = *active_document(ctx);
  dialog_heading(widgets, "Document JavaScripts");
  {
    const OutlinedFields outlined(palette);
    widgets.field_label(i18n::tr("Script Name:"));
    ImGui::SameLine();
    widgets.text_input("##doc-js-name", state_.name, false, {},
                       {.width = ui_scale::px(kNameWidth), .name = i18n::tr("Script Name")});
    ImGui::Dummy(ImVec2(0, ui_scale::px(4)));
    script_list(ctx, document.document_scripts());
    ImGui::Dummy(ImVec2(0, ui_scale::px(6)));
    // The code font must be in force before the next line measures the text height, or the area
    // would not be eight lines of that font high.
    const theme::FontScope code(theme::font(theme::Family::Monospace, kCodeText));
    const float rows = ImGui::GetTextLineHeight() * kSourceRows + ImGui::GetStyle().FramePadding.y * 2;
    widgets.text_area("##doc-js-script", state_.script, {ui_scale::px(kWidth), rows}, false, {}, 0, false,
                      i18n::tr("Script"));
  }
  ImGui::Dummy(ImVec2(0, ui_scale::px(8)));
  const std::string_view pressed = button_row(widgets, palette, ui_scale::px(kWidth), "Save", {"Close", "Delete"});
  if (pressed == "Save") asked_ = Asked::Save;
  if (pressed == "Delete") asked_ = Asked::Delete;
  // Save and Delete leave the dialog open, so several scripts can be edited in one go; only Close
  // ends it here.
  return pressed == "Close" ? Answer::Cancelled : Answer::Open;
}

void DocumentJsDialog::upkeep(Ctx& ctx) {
  // The wish is reset as it is read, so one press runs one edit and not one in each later frame.
  switch (std::exchange(asked_, Asked::Nothing)) {
    case Asked::Save: return save(ctx);
    case Asked::Delete: return remove(ctx);
    case Asked::Nothing: return;
  }
}

void DocumentJsDialog::save(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  std::string name = without_surrounding_space(state_.name);
  if (!view || name.empty()) return;
  // The source goes in as typed, even when empty: an empty string is still a script here, whereas
  // remove passes nullopt. The fields keep their text afterwards.
  ctx.edits().apply(view->id, engine::SetDocumentScript{std::move(name), state_.script});
}

void DocumentJsDialog::remove(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = active_document(ctx);
  std::string name = without_surrounding_space(state_.name);
  if (!view || !document || name.empty()) return;
  const std::vector<forms::scripting::DocumentScript> scripts = document->document_scripts();
  // An unknown name stops here, so no edit is applied for it.
  if (std::ranges::none_of(scripts, [&name](const auto& script) { return script.name == name; })) return;
  // The fields are emptied only when the edit went through; otherwise the typed name and source
  // stay.
  if (ctx.edits().apply(view->id, engine::SetDocumentScript{std::move(name), std::nullopt})) state_ = {};
}

}  // namespace vl::desktop
