/*
 * Each call lays one undecorated ImGui window over the paragraph's box, puts a text area in it,
 * and turns the field's state and this frame's keys into an outcome. The geometry is worked out
 * anew every time from the state's page box, and the screen box, editor width and font size are
 * written back into the state before the field is sized from them. The outcome is chosen only
 * after the window is ended and the styles are popped, so that no early return leaves ImGui's
 * stacks unbalanced.
 */
#include "inline_editor.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/canvas/page_overlays.hpp"
#include "desktop/i18n.hpp"
#include "editor_look.hpp"
#include "shell/key.hpp"

namespace vl::desktop::edit_text {
namespace {

constexpr ImU32 kAccent = IM_COL32(20, 115, 230, 255);
constexpr float kOutline = 1.5f;
constexpr float kMarginX = 2;
constexpr float kRightGap = 6;

ImU32 to_im(const Rgb8& c) { return IM_COL32(c[0], c[1], c[2], 255); }

bool pressed(shell::Key key) { return ImGui::IsKeyPressed(static_cast<int>(key)); }

// One more than the breaks: empty text is one row and a trailing break opens another, so the caret
// has a row to stand on.
std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

theme::Font editor_font(const TextStyle& style, float size) {
  theme::Font font = style.family == edit::added::FontFamily::Courier ? theme::font(theme::Family::Monospace, size)
                     : style.bold                                     ? theme::semibold(size)
                                                                      : theme::proportional(size);
  font.size = size;
  return font;
}

EditorFrame inline_editor(Widgets& widgets, TextEditState& state, const canvas::PagePlacement& placement,
                          const render::inspect::PageGeometry& geometry, const canvas::Rect& viewport) {
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  // An invalid mouse position counts as not outside, so a loss of the keyboard without a usable
  // pointer still commits.
  const bool pointer_outside = ImGui::IsMousePosValid(&mouse) && (mouse.x < viewport[0] || mouse.x > viewport[2] ||
                                                                  mouse.y < viewport[1] || mouse.y > viewport[3]);
  const bool take_focus = state.focus_request && !ImGui::IsMouseDown(ImGuiMouseButton_Left);
  const auto& pb = state.page_box;
  const canvas::Rect box = canvas::pdf_rect_to_screen(placement, geometry, render::Rect{pb[0], pb[1], pb[2], pb[3]});
  state.screen_box = box;
  const float right_limit = std::min(placement.rect[2], viewport[2]) - kRightGap;
  state.editor_width = editor_width(box, right_limit, state.multi_line);
  const float box_width = box[2] - box[0];
  // Screen pixels per page unit: a box 300 pixels wide for 200 units gives 1.5. The two lower
  // bounds keep a box with almost no width from dividing by zero or giving a font size of nothing.
  const float scale = std::max(box_width / std::max(std::fabs(pb[2] - pb[0]), 1.0f), 0.01f);
  state.font_size = editor_font_size(state.style.size, scale);
  const Rgb8 text = style_color(state.style.color);
  const Rgb8 fill = contrast_fill(text);

  ImGui::SetNextWindowPos(ImVec2(box[0], box[1]));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kMarginX, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, kOutline);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  // ImGui's default minimum window size is larger than a short line at low zoom and would cover
  // the page around it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, to_im(fill));
  ImGui::PushStyleColor(ImGuiCol_Border, kAccent);
  ImGui::Begin("edit-text-line", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollWithMouse);
  // Over the pages while it is open.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  bool active = false, ended = false;
  {
    // The text has to be measured in the same font the field draws with, so the scope opens before
    // the measuring and closes before the window ends.
    const theme::FontScope scope(editor_font(state.style, state.font_size));
    const float measured = ImGui::CalcTextSize(state.text.c_str()).x;
    const float width = field_width(box_width, state.editor_width, measured);
    const float rows = static_cast<float>(std::max<std::size_t>(line_count(state.text), 1));
    // At least the paragraph's own height, so that the old lines are covered.
    const float height = std::max(rows * ImGui::GetTextLineHeight() + 2, box[3] - box[1]);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, to_im(text));
    // The selection shows against the fill as the caret does.
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg,
                          fill == kWhite ? IM_COL32(0, 0, 0, 60) : IM_COL32(255, 255, 255, 80));
    widgets.text_area("##edit-text-line-input", state.text, {width, height}, take_focus, {}, 0, false,
                      i18n::tr("Paragraph text"));
    // Both calls ask about the last submitted item, so they must directly follow the text area.
    active = ImGui::IsItemActive();
    ended = ImGui::IsItemDeactivated();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
  }
  ImGui::End();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(4);
  // Cleared only in a frame that passed the request on; one made while the button is down survives
  // until its release.
  if (take_focus) state.focus_request = false;

  if (!active && !ended) return {};
  // The keys come before the loss of the keyboard because ImGui lets go of the field on Escape by
  // itself: tested later, a discard would be taken for a commit.
  if (pressed(shell::Key::Escape)) return {EditorOutcome::Discard, false, std::nullopt};
  if (pressed(shell::Key::Enter) && ImGui::GetIO().KeyCtrl) return {EditorOutcome::Commit, false, commit_edit(state)};
  // When the field ends with the pointer outside the canvas, nothing is committed and the outcome
  // stays Keep, so the editor remains open.
  if (ended && !pointer_outside) return {EditorOutcome::Commit, true, commit_edit(state)};
  return {};
}

}  // namespace vl::desktop::edit_text
