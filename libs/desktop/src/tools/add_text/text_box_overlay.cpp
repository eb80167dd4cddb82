/*
 * Draws the editor window over the open text box and turns finishing it into an edit. Each frame
 * the field is laid out from the box's PDF rectangle, typing goes straight into the box's own
 * text, and then the buttons and keys are read, discard before commit. The open box lives in
 * state.editing: discarding or committing empties it, while a refused commit leaves it open for
 * correction.
 */
#include "text_box_overlay.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/i18n.hpp"
#include "desktop/models/unsupported_char.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shell/key.hpp"

namespace vl::desktop::content_ui {
namespace {

constexpr ImU32 kBackground = IM_COL32(255, 255, 255, 235);
constexpr ImU32 kFrame = IM_COL32(20, 115, 230, 255);
constexpr theme::Colour kRefusal = {215, 55, 63, 255};
constexpr float kSmallText = 11;
constexpr float kLeastFont = 8;
constexpr float kButtonSide = 24;
constexpr float kLineHeight = 1.2f;
constexpr float kGap = 4;

ImU32 text_colour(const TextStyle& style) {
  // Components outside 0 to 1 are clamped first; 0.5 becomes 128.
  const auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return IM_COL32(byte(style.color[0]), byte(style.color[1]), byte(style.color[2]), 255);
}

// Empty text counts as one line, and a trailing newline already opens the next.
std::size_t line_count(const std::string& text) { return 1 + std::count(text.begin(), text.end(), '\n'); }

}  // namespace

OverlayOutcome text_box_overlay(Widgets& widgets, ContentEditState& state, const canvas::PagePlacement* placement,
                                double page_height, std::span<const edit::added::AddedEntry> entries,
                                const std::string& window_id) {
  OverlayOutcome out;
  if (!state.editing || !placement) return out;
  TextBox& box = *state.editing;
  const ScreenRect rect = pdf_rect_to_screen(*placement, page_height, box.rect);
  // Screen width over PDF width: 200 units shown 300 wide give 1.5, so text of size 12 is drawn at
  // 18. The floor of 1 prevents a division by zero for a box without width.
  const float zoom = (rect[2] - rect[0]) / static_cast<float>(std::max(std::fabs(box.rect[2] - box.rect[0]), 1.0));
  const float font_size = std::max(static_cast<float>(box.style.size) * zoom, kLeastFont);
  const float width = std::max(rect[2] - rect[0], font_size * 2);
  const float lines_height = static_cast<float>(line_count(box.text)) * font_size * kLineHeight;
  // The field grows with its lines on screen; box.rect itself is not changed here.
  const float height = std::max(rect[3] - rect[1], lines_height) + 2 * ImGui::GetStyle().FramePadding.y;
  const std::optional<char32_t> undrawable = first_undrawable_char(box, state.draw_check);

  ImGui::SetNextWindowPos(ImVec2(rect[0], rect[1]));
  // Without padding the field starts exactly at the box's corner.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin(("added-text##" + window_id).c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing);
  const ImVec2 field_at = ImGui::GetCursorScreenPos();
  // The scale is relative to the font's own size, hence the division; it goes back to 1 before the
  // buttons are drawn.
  ImGui::SetWindowFontScale(font_size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, kBackground);
  ImGui::PushStyleColor(ImGuiCol_Text, text_colour(box.style));
  // Known by its hint, as the Fill & Sign text box is.
  const std::string_view hint = i18n::tr("Type text");
  widgets.text_area("##added-text", box.text, {width, height}, box.focus, hint, 0, false, hint);
  ImGui::PopStyleColor(2);
  ImGui::SetWindowFontScale(1);
  ImGui::GetWindowDrawList()->AddRect(field_at, ImVec2(field_at.x + width, field_at.y + height), kFrame);
  // A focus request lasts one frame; left set, it would be repeated every frame.
  box.focus = false;
  ImGui::SameLine(0, ui_scale::px(kGap));
  const bool finish = widgets.icon_button("check", i18n::tr("Done adding text"), true, ui_scale::px(kButtonSide));
  ImGui::SameLine(0, ui_scale::px(kGap / 2));
  const bool discard = widgets.icon_button("x", i18n::tr("Discard this text (Esc)"), true, ui_scale::px(kButtonSide));
  if (undrawable) {
    const theme::FontScope small(theme::proportional(kSmallText));
    widgets.paragraph(edit_text::unsupported_char_message(*undrawable), std::max(width, ui_scale::px(240)), kRefusal);
  }
  ImGui::End();
  ImGui::PopStyleVar();

  const ImGuiIO& io = ImGui::GetIO();
  // Tested before the commit, so discarding wins when both arrive in one frame.
  if (discard || ImGui::IsKeyPressed(static_cast<int>(shell::Key::Escape))) {
    state.editing.reset();
    return out;
  }
  const bool commit = finish || (io.KeyCtrl && ImGui::IsKeyPressed(static_cast<int>(shell::Key::Enter)));
  if (!commit) return out;
  if (undrawable) {
    box.refused = true;
    return out;
  }
  // From here on box refers to an emptied optional and must not be used; done holds the text box
  // instead.
  const TextBox done = *std::exchange(state.editing, std::nullopt);
  const std::vector<edit::added::AddedItem> items = page_items(entries, done.page);
  out.edit = commit_text_box(done, items, state);
  // True for the button alone: Ctrl+Enter commits too, but reports finish as false.
  out.finish = finish;
  return out;
}

}  // namespace vl::desktop::content_ui
