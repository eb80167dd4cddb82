/*
 * Draws a field's options in a popup window by its widget and reports through EditorOutcome
 * whether to stay, close, commit or move to another field. A list that takes one value closes at
 * once with the edit that fills it; one that takes several changes editor.selection and ends in a
 * commit without an edit of its own. The search text and the ticks live in the InlineEditor
 * between frames. The window's rectangle is left in popups, where the test for clicks outside
 * reads it.
 */
#include "choice_list.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "base/ascii.hpp"
#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "engine/form_edits.hpp"
#include "popup_place.hpp"
#include "shell/key.hpp"

namespace vl::desktop::forms_ui {
namespace {

constexpr float kGap = 2;  // between the widget and the list
constexpr float kMinWidth = 160;
constexpr float kMaxListHeight = 260;
constexpr float kCaptionText = 11;
constexpr float kRowPadding = 6;

bool holds(const canvas::Rect& r, ImVec2 point) {
  return point.x >= r[0] && point.x <= r[2] && point.y >= r[1] && point.y <= r[3];
}

// One option as a row: its text over the accent while it is the field's
// value, over the hover fill under the pointer; true when clicked.
bool option_row(Widgets& widgets, const theme::Palette& palette, std::size_t index, const forms::FieldOption& option,
                bool selected, float width) {
  // As high as a tick box row, so that every row of a list is alike.
  const float height = ImGui::GetFrameHeight();
  // Read before the row is laid out, which moves the cursor on. The fill is painted after it
  // because the hover state is known only then.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The id uses the option's index in the field's full list, so it stays the same while a search
  // narrows the rows, and options with equal text stay apart.
  const Widgets::PaintedPress press =
      widgets.painted_row("choice-" + std::to_string(index), option.display, {}, {width, height}, selected);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + width, at.y + height);
  if (selected) {
    list.AddRectFilled(at, end, theme::packed(palette.accent), ui_scale::px(3));
  } else if (press.hovered) {
    list.AddRectFilled(at, end, theme::packed(palette.hover_fill), ui_scale::px(3));
  }
  const theme::Colour text = selected ? theme::Colour{255, 255, 255, 255} : palette.text;
  list.AddText(ImVec2(at.x + ui_scale::px(kRowPadding), at.y + (height - ImGui::GetTextLineHeight()) / 2),
               theme::packed(text), option.display.c_str());
  return press.pressed;
}

}  // namespace

std::vector<std::size_t> matching_options(std::span<const forms::FieldOption> options, std::string_view search) {
  // Lowered once for the whole list. Only ASCII letters are folded, so an accented capital does
  // not match its small letter.
  const std::string wanted = base::ascii_lower(search);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (wanted.empty() || base::ascii_lower(options[i].display).find(wanted) != std::string::npos) found.push_back(i);
  }
  return found;
}

EditorOutcome choice_list(Widgets& widgets, const theme::Palette& palette, InlineEditor& editor,
                          const forms::Field& field, const EditorPlace& place, EditorPopups& popups) {
  const canvas::Rect& r = place.widget;
  const bool several = multiple_choice(field);
  const float width = std::max(r[2] - r[0], ui_scale::px(kMinWidth));
  // The test below reads popups.choices before this call sets it, so it uses the rectangle already
  // held there. Without one, the widget alone counts as inside.
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  // A click outside the list and the widget ends the choosing.
  const bool clicked_away = ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !holds(r, pointer) &&
                            !(popups.choices && holds(*popups.choices, pointer));

  // Equal least and greatest widths fix the width, while the height follows the contents.
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, FLT_MAX));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(palette.raised_fill));
  ImGui::PushStyleColor(ImGuiCol_Border, theme::packed(palette.border));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text));
  // ImGui does not show what follows the "##", but it is part of the window's id, so each document
  // has its own list window.
  const std::string window = "form-choices##" + std::to_string(place.document);
  place_next_popup(window.c_str(), r, ui_scale::px(kGap));
  ImGui::Begin(window.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav);
  // Repeated every frame, so that another window coming to the front does not keep the list
  // covered.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  {
    const theme::FontScope caption(theme::proportional(kCaptionText));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text_muted));
    widgets.label(field.name);
    ImGui::PopStyleColor();
  }
  // Keeps ImGui from using Tab to step through the items; the key is read further down to move
  // between the form's fields.
  ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
  if (field.options.size() > kSearchFrom) {
    widgets.text_input("##choice-search", editor.search, false, i18n::tr("Search"),
                       {.width = ImGui::GetContentRegionAvail().x, .take_focus = editor.focus});
  }
  // The focus request is used up after one frame, whether or not there was a search box to take
  // it.
  editor.focus = false;
  const std::vector<std::size_t> shown = matching_options(field.options, editor.search);
  // Each row with the spacing under it; a list that fits shows no scroll bar.
  const float row = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y;
  // Room for one row is kept even when nothing matches, since ImGui takes a child height of 0 as
  // all the space left. At a scale of 1 and 24 per row, 3 options take 72, while 20 would take 480
  // and are held to 260.
  const float rows_height =
      std::min(ui_scale::px(kMaxListHeight), static_cast<float>(std::max<std::size_t>(shown.size(), 1)) * row);
  EditorOutcome outcome;
  ImGui::BeginChild("##choice-rows", ImVec2(0, rows_height), false);
  const float row_width = ImGui::GetContentRegionAvail().x;
  // Only the rows in view are drawn, however long the list.
  ImGuiListClipper clipper;
  // The clipper works out positions from one row height, which is why tick boxes and option rows
  // must be equally high.
  clipper.Begin(static_cast<int>(shown.size()));
  while (clipper.Step()) {
    for (int at = clipper.DisplayStart; at < clipper.DisplayEnd; ++at) {
      // Turns the place in the narrowed list into the index among all options: if a search leaves
      // options 4 and 9, place 1 is option 9.
      const std::size_t index = shown[static_cast<std::size_t>(at)];
      const forms::FieldOption& option = field.options[index];
      if (several) {
        // Ticks are kept by export value, so options that share one are ticked together.
        auto ticked = std::find(editor.selection.begin(), editor.selection.end(), option.export_value);
        bool on = ticked != editor.selection.end();
        // After a click "on" holds the new state. False therefore means the value was found above,
        // and the iterator is valid to erase.
        if (widgets.checkbox(option.display + "##choice-" + std::to_string(index), on)) {
          if (on) {
            editor.selection.push_back(option.export_value);
          } else {
            editor.selection.erase(ticked);
          }
        }
        continue;
      }
      const bool selected = !field.value.empty() && field.value[0] == option.export_value;
      if (option_row(widgets, palette, index, option, selected, row_width)) {
        // The pick is only noted here; the child, the window and the pushed styles must still be
        // closed before returning.
        outcome = {EditorStep::Close,
                   engine::Edit(engine::FillField{field.name, forms::field_values::Choice{{option.export_value}}})};
      }
    }
  }
  ImGui::EndChild();
  if (several && widgets.button(i18n::tr("Done"))) outcome.step = EditorStep::Commit;
  ImGui::PopItemFlag();
  const ImVec2 min = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  // Taken before End, while the list is still ImGui's current window.
  popups.choices = canvas::Rect{min.x, min.y, min.x + size.x, min.y + size.y};
  ImGui::End();
  ImGui::PopStyleColor(3);

  // A pick or "Done" wins over a key or an outside click in the same frame.
  if (outcome.step != EditorStep::Stay) return outcome;
  // Escape closes without an edit, whereas a click elsewhere, tested last, commits.
  if (ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape))) return {EditorStep::Close, {}};
  if (ImGui::IsKeyPressed(static_cast<int>(shell::Key::Tab))) {
    return {ImGui::GetIO().KeyShift ? EditorStep::Previous : EditorStep::Next, {}};
  }
  if (clicked_away) return {EditorStep::Commit, {}};
  return outcome;
}

}  // namespace vl::desktop::forms_ui
