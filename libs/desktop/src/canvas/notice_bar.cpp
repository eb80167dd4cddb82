/*
 * Chooses the notice a document calls for, lays out a band along the top of the canvas area and
 * draws it with its buttons. show_notice_bar refreshes the notice in the canvas state, measures
 * the buttons, has layout_notice_bar place everything, then paints and returns the area left below
 * the band. A click is applied after the drawing and the notice is chosen again at once. The
 * layout step draws nothing and gets the text height through a function, so notice_bar_height can
 * reuse it.
 */
#include "desktop/canvas/notice_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/ui_scale.hpp"
#include "notice_icon.hpp"

namespace vl::desktop::canvas {
namespace {

// The band's inner margins.
constexpr float kMarginX = 14;
constexpr float kMarginY = 7;
constexpr float kRowHeight = 28;
constexpr float kIconSize = 16;
constexpr float kGap = 8;      // between buttons, and before the message area
constexpr float kIconGap = 6;  // between the icon and the message
// Narrower than this the message stays on one line.
constexpr float kMinWrapWidth = 120;
constexpr float kDismissWidth = 22;
constexpr std::string_view kDismissIcon = "x";

// Sizes are needed before anything is drawn, because the message gets only the width the buttons
// leave.
std::array<float, 2> button_size(const NoticeButton& button) {
  if (!button.icon) return Widgets::pill_size(button.label);
  // Never narrower than the square icon_button makes of it.
  return {std::max(ui_scale::px(kDismissWidth), ImGui::GetFrameHeight()), ImGui::GetFrameHeight()};
}

ImVec2 corner(const Rect& r) { return ImVec2(r[0], r[1]); }

}  // namespace

// Buttons go from the right edge inwards, so the first one is rightmost. At scale 1, with an area
// from x 0 to 400 and buttons 80 and 22 wide, they span 306 to 386 and 276 to 298. The message
// then runs from 36 to 268, which is 232 wide and so wraps.
NoticeBarLayout layout_notice_bar(Rect area, std::span<const std::array<float, 2>> button_sizes, float line_height,
                                  const std::function<float(float width)>& text_height) {
  NoticeBarLayout layout;
  const float row_height = ui_scale::px(kRowHeight), gap = ui_scale::px(kGap), icon = ui_scale::px(kIconSize);
  const float left = area[0] + ui_scale::px(kMarginX), top = area[1] + ui_scale::px(kMarginY);
  float right = area[2] - ui_scale::px(kMarginX);
  for (std::size_t i = 0; i < button_sizes.size(); ++i) {
    const auto [width, height] = button_sizes[i];
    if (i > 0) right -= gap;
    const float y = top + (row_height - height) / 2;
    layout.buttons.push_back({right - width, y, right, y + height});
    right -= width;
  }
  if (!button_sizes.empty()) right -= gap;
  const float room = std::max(right - left, 0.0f);
  // One line of text centred in the row, the icon centred on it.
  const float h = std::max(line_height, icon);
  // A line taller than the row starts at the row's top instead of above it.
  const float space = std::max((row_height - h) / 2, 0.0f);
  const float line_top = top + space;
  const float icon_top = line_top + (h - icon) / 2;
  layout.icon = {left, icon_top, left + icon, icon_top + icon};
  const float text_left = left + icon + ui_scale::px(kIconGap);
  const float text_width = std::max(left + room - text_left, 0.0f);
  layout.wraps = text_width >= ui_scale::px(kMinWrapWidth);
  // text_height is called only when the message wraps; otherwise one line is assumed.
  const float shown_height = layout.wraps ? text_height(text_width) : line_height;
  layout.text = {text_left, line_top, text_left + text_width, line_top + shown_height};
  const float row_bottom = std::max(top + row_height, layout.text[3]);
  // Wrapped text makes the band taller, but never past the bottom of the area.
  layout.band = {area[0], area[1], area[2], std::min(row_bottom + ui_scale::px(kMarginY), area[3])};
  return layout;
}

float notice_bar_height() {
  const float far = 1e6f, line = ui_scale::px(kIconSize);
  // The area is so large that its bottom never cuts the band. At scale 1 the one-line band is 7 +
  // 28 + 7 = 42 high.
  return layout_notice_bar({0, 0, far, far}, {}, line, [line](float) { return line; }).band[3];
}

// The result refers to the slot in the canvas state, so the next call changes what an earlier
// caller sees.
const std::optional<ShownNotice>& update_notice(DocView& view, const engine::Document& document,
                                                const theme::Palette& palette, const CommandCheck& can_run) {
  canvas::CanvasState& state = canvas_state(view);
  // The facts are gathered once per version key; the three set below can change under the same key
  // and are renewed on every call.
  if (!state.notice_facts || state.notice_facts->first != document.version_key()) {
    state.notice_facts.emplace(document.version_key(), notice_facts(document));
  }
  // Pages warn as they are drawn, between the document's revisions.
  state.notice_facts->second.page_warning = page_warning_text(state.images.warnings(), view.canvas.current_page);
  // A look at the file may have found it changed between two revisions.
  state.notice_facts->second.changed_on_disk =
      on_disk_of(view).changed ? std::optional<std::string>(document.name()) : std::nullopt;
  state.notice_facts->second.changes_of_its_own = document.changed();
  const NoticeFacts& facts = state.notice_facts->second;
  std::optional<DocumentNotice> notice =
      choose_notice(signature_summary(document), facts, state.notice_dismissed, palette);
  if (!notice) {
    state.notice.reset();
  } else {
    // Built before the notice is moved into the state, since they are derived from it.
    std::vector<NoticeButton> buttons = notice_buttons(*notice, facts, view.highlight_fields, can_run);
    state.notice = ShownNotice{std::move(*notice), std::move(buttons)};
  }
  return state.notice;
}

NoticeBarOutcome show_notice_bar(DocView& view, const engine::Document& document, Rect area, Widgets& widgets,
                                 const theme::Palette& palette, const CommandCheck& can_run, bool& default_highlight) {
  const std::optional<ShownNotice>& shown = update_notice(view, document, palette, can_run);
  if (!shown) return {area, std::nullopt, std::nullopt};
  // Refers into the canvas state, so it must not be read after update_notice runs again below.
  const DocumentNotice& notice = shown->notice;
  std::vector<std::array<float, 2>> sizes;
  for (const NoticeButton& button : shown->buttons) sizes.push_back(button_size(button));
  const float line_height = ImGui::GetTextLineHeight();
  const NoticeBarLayout layout = layout_notice_bar(area, sizes, line_height, [&](float width) {
    return ImGui::CalcTextSize(notice.text.c_str(), nullptr, false, width).y;
  });

  // Put back after the buttons, so the band does not move the caller's layout.
  const ImVec2 cursor = ImGui::GetCursorScreenPos();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  list.AddRectFilled(corner(layout.band), ImVec2(layout.band[2], layout.band[3]), theme::packed(palette.accent_soft));
  detail::paint_notice_icon(list, notice.icon, layout.icon, theme::packed(notice.tint));
  ImGui::SetCursorScreenPos(corner(layout.text));
  if (layout.wraps) {
    // The wrap position is relative to the window, while the layout is in screen coordinates.
    const float wrap_at = layout.text[2] - ImGui::GetWindowPos().x;
    ImGui::PushTextWrapPos(wrap_at);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::packed(palette.text));
    widgets.label(notice.text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
  } else {
    widgets.fitted_label(notice.text, {layout.text[2] - layout.text[0], line_height}, ImGui::GetFontSize(),
                         palette.text);
  }
  // The buttons are copied: a click changes what the next frame shows.
  const std::vector<NoticeButton> buttons = shown->buttons;
  std::optional<NoticeAction> clicked;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const NoticeButton& button = buttons[i];
    ImGui::SetCursorScreenPos(corner(layout.buttons[i]));
    ImGui::PushID("notice-bar");
    const bool pressed = button.icon ? widgets.icon_button(kDismissIcon, button.label, true, sizes[i][0])
                                     : widgets.pill_button(button.label, button.primary, palette);
    ImGui::PopID();
    // At most one action is taken in a call, the first button reported as pressed.
    if (pressed && !clicked) clicked = button.action;
  }
  ImGui::SetCursorScreenPos(cursor);

  // The remaining area starts where the band drawn in this call ends, even if the click below
  // removes the notice.
  NoticeBarOutcome outcome{{area[0], layout.band[3], area[2], area[3]}, std::nullopt, clicked};
  if (clicked) {
    outcome.command = apply_notice_action(view, *clicked, default_highlight);
    // What the view records is what the next frame shows.
    update_notice(view, document, palette, can_run);
  }
  return outcome;
}

}  // namespace vl::desktop::canvas
