#include "editor_frame.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "choice_list.hpp"
#include "date_picker.hpp"
#include "desktop/theme_fonts.hpp"
#include "shell/key.hpp"

namespace vl::desktop::forms_ui {
namespace {

constexpr std::uint32_t kFlagPassword = 0x2000;
constexpr ImU32 kBackground = IM_COL32(255, 255, 244, 255);
constexpr ImU32 kTextColour = IM_COL32(0, 0, 0, 255);
constexpr float kPaddingX = 3;
constexpr float kPaddingY = 1;

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

bool holds(const std::optional<canvas::Rect>& rect, ImVec2 point) {
  return rect && point.x >= (*rect)[0] && point.x <= (*rect)[2] && point.y >= (*rect)[1] && point.y <= (*rect)[3];
}

// The text box laid exactly over the widget; Escape closes it, Tab and
// Shift+Tab move on, and losing the keyboard commits it (not Enter in a
// field of several lines, nor a click in the open calendar).
EditorStep text_box(Widgets& widgets, InlineEditor& editor, const forms::Field& field, const EditorPlace& place,
                    const EditorPopups& popups) {
  const canvas::Rect& r = place.widget;
  const float width = std::max(r[2] - r[0], 1.0f), height = std::max(r[3] - r[1], 1.0f);
  const double widget_height = field.widgets[editor.widget].rect[3] - field.widgets[editor.widget].rect[1];
  const float size = screen_text_size(field, widget_height, place.zoom, height, kPaddingY);
  const bool multiline = field.has_flag(forms::kFlagMultiline);

  ImGui::SetNextWindowPos(ImVec2(r[0], r[1]));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  const std::string window = "form-editor##" + std::to_string(place.document);
  ImGui::Begin(window.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
  // Over the pages while it is open.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  theme::Font font = theme::proportional(size);
  font.size = size;
  bool ended = false;
  bool active = false;
  {
    const theme::FontScope scope(font);
    // One line stands in the middle of the box, which is no taller than
    // the widget: a line taller than that is cut evenly at its top and
    // bottom (the room is below 0), not only at its bottom.
    const float pad_y = multiline ? kPaddingY : (height - ImGui::GetFontSize()) / 2;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kPaddingX, pad_y));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kBackground);
    ImGui::PushStyleColor(ImGuiCol_Text, kTextColour);
    // Tab moves to the next widget of the form, not within the window.
    ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
    const std::string label =
        "##form-field-" + std::to_string(place.document) + "-" + field.name + "-" + std::to_string(editor.widget);
    const std::size_t max_chars = field.max_length.value_or(0);
    if (multiline) {
      widgets.text_area(label, editor.text, {width, height}, editor.focus, {}, max_chars, false, field.name);
      ended = ImGui::IsItemDeactivated();
    } else {
      const TextFieldKeys keys =
          widgets.text_input(label, editor.text, field.has_flag(kFlagPassword), {},
                             {.width = width, .take_focus = editor.focus, .name = field.name, .max_chars = max_chars});
      ended = keys.ended;
    }
    active = ImGui::IsItemActive();
    ImGui::PopItemFlag();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
  editor.focus = false;

  if ((active || ended) && pressed(shell::Key::Escape)) return EditorStep::Close;
  if ((active || ended) && pressed(shell::Key::Tab)) {
    return ImGui::GetIO().KeyShift ? EditorStep::Previous : EditorStep::Next;
  }
  if (!ended) return EditorStep::Stay;
  if (multiline && pressed(shell::Key::Enter)) return EditorStep::Stay;
  if (holds(popups.picker, ImGui::GetIO().MousePos)) return EditorStep::Stay;
  return EditorStep::Commit;
}

}  // namespace

EditorOutcome editor_frame(Widgets& widgets, const theme::Palette& palette, InlineEditor& editor,
                           const forms::Field& field, const EditorPlace& place, EditorPopups& popups) {
  if (field.kind == forms::FieldKind::Combo || field.kind == forms::FieldKind::List) {
    popups.picker.reset();
    return choice_list(widgets, palette, editor, field, place, popups);
  }
  if (field.kind != forms::FieldKind::Text || editor.widget >= field.widgets.size()) return {EditorStep::Close, {}};
  popups.choices.reset();
  const EditorStep step = text_box(widgets, editor, field, place, popups);
  const std::optional<std::string> pattern = date_pattern(field);
  if (!pattern) {
    popups.picker.reset();
    return {step, {}};
  }
  if (std::optional<std::string> picked = date_picker(widgets, palette, editor, *pattern, place, popups)) {
    editor.text = std::move(*picked);
    return {EditorStep::Commit, {}};
  }
  return {step, {}};
}

}  // namespace vl::desktop::forms_ui
