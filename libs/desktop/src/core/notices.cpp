#include "desktop/core/notices.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "desktop/i18n.hpp"
#include "desktop/progress_notice.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/error.hpp"

namespace vl::desktop {
namespace {

// A notice lives this long from its first display.
constexpr double kNoticeSeconds = 3.5;
constexpr float kWindowMargin = 64;  // the toast is at most the window's width less this
constexpr float kNoticeBottom = 28;  // from the window's bottom edge
constexpr float kOverCard = 10;      // between the toast and the progress card under it
constexpr float kMaxWidth = 560;
constexpr float kClearOfDialog = 10;    // between the toast and a dialog it keeps clear of
constexpr float kMinBesideWidth = 200;  // narrower beside a dialog, a text reads as a column of words

bool overlaps(float left, float top, std::array<float, 2> toast, const std::array<float, 4>& dialog) {
  return left < dialog[2] && left + toast[0] > dialog[0] && top < dialog[3] && top + toast[1] > dialog[1];
}

// Just in front of the dialog, out of the shade it casts on the window,
// and behind what opens over it (its drop-down lists).
void in_front_of(ImGuiWindow* toast, ImGuiWindow* dialog) {
  const ImVector<ImGuiWindow*>& order = ImGui::GetCurrentContext()->Windows;  // back to front
  for (int i = order.index_from_ptr(order.find(dialog)) + 1; i < order.Size; ++i) {
    if (order[i] != toast && order[i]->RootWindow == order[i])
      return ImGui::BringWindowToDisplayBehind(toast, order[i]);
  }
  ImGui::BringWindowToDisplayFront(toast);
}

// The width a toast may take beside the dialog (x0, y0, x1, y1): the wider
// of the margins left and right of it, less `gap` on both sides; none when
// there is no room at all.
std::optional<float> side_room(std::array<float, 2> window, const std::array<float, 4>& dialog, float gap) {
  const float room = std::max(dialog[0], window[0] - dialog[2]) - 2 * gap;
  if (!(room > 0)) return std::nullopt;
  return room;
}

}  // namespace

ToastPlace place_toast(std::array<float, 2> window, std::array<float, 2> toast, float top,
                       const std::optional<std::array<float, 4>>& dialog, float gap) {
  const float left = (window[0] - toast[0]) / 2;
  if (!dialog || !overlaps(left, top, toast, *dialog)) return {left, top, false};
  const float below = (*dialog)[3] + gap;
  if (below + toast[1] + gap <= window[1]) return {left, below, false};
  const float above = (*dialog)[1] - gap - toast[1];
  if (above >= gap) return {left, above, false};
  const float right = (*dialog)[2] + gap;
  if (right + toast[0] + gap <= window[0]) return {right, top, false};
  const float before = (*dialog)[0] - gap - toast[0];
  if (before >= gap) return {before, top, false};
  return {left, top, true};
}

void Notices::notify(std::string_view english,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  show(i18n::fill(i18n::tr(english), values));
}

void Notices::notify_error(const engine::EngineError& error) { show(error.message()); }

void Notices::notify_error(std::string_view english, const engine::EngineError& error) {
  notify(english, {{"e", error.message()}});
}

void Notices::draw(shell::Context& context, Widgets& widgets, const theme::Palette& palette,
                   std::optional<std::uint64_t> showing, std::string_view card_message) {
  if (!current_) return;
  const double now = context.now();
  if (current_->shown_at == 0) {
    current_->shown_at = now;
    current_->document = showing;
  }
  if (now - current_->shown_at > kNoticeSeconds) {
    current_.reset();
    return;
  }
  const shell::Size size = context.window_size();
  const std::string_view text = current_->text;
  const bool own_view = !current_->document || current_->document == showing;
  if (own_view && (card_message.empty() || text != card_message)) {
    const float bottom =
        ui_scale::px(kNoticeBottom) + (card_message.empty() ? 0 : progress_notice_height() + ui_scale::px(kOverCard));
    const progress_card::Colours look = progress_card::colours(palette);
    const ImVec2 padding(ui_scale::px(16), ui_scale::px(10));
    // A long text at a large scale wraps inside the window's margins rather
    // than running off both sides.
    const float room =
        std::clamp(size.width - ui_scale::px(kWindowMargin), 1.0f, ui_scale::px(kMaxWidth)) - 2 * padding.x;
    float wrap = std::max(room, 1.0f);
    ImVec2 extent;
    std::array<float, 2> toast{};
    const auto measure = [&] {
      extent = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, wrap);
      toast = {extent.x + 2 * padding.x, extent.y + 2 * padding.y};
    };
    measure();
    ImGuiWindow* dialog = ImGui::GetTopMostAndVisiblePopupModal();
    std::optional<std::array<float, 4>> covered;
    if (dialog)
      covered = {dialog->Pos.x, dialog->Pos.y, dialog->Pos.x + dialog->Size.x, dialog->Pos.y + dialog->Size.y};
    const std::array<float, 2> window{size.width, size.height};
    const float gap = ui_scale::px(kClearOfDialog);
    ToastPlace place = place_toast(window, toast, size.height - bottom - toast[1], covered, gap);
    // A text too wide for the margin beside a tall dialog wraps to it, so
    // that it is read in front rather than shaded behind.
    if (const std::optional<float> beside = place.behind ? side_room(window, *covered, gap) : std::nullopt;
        beside && *beside >= ui_scale::px(kMinBesideWidth) && *beside - 2 * padding.x < wrap) {
      const float full_wrap = std::exchange(wrap, *beside - 2 * padding.x);
      measure();
      place = place_toast(window, toast, size.height - bottom - toast[1], covered, gap);
      if (place.behind) {
        wrap = full_wrap;
        measure();
        place = place_toast(window, toast, size.height - bottom - toast[1], covered, gap);
      }
    }
    ImGui::SetNextWindowPos(ImVec2(place.left + toast[0] / 2, place.top + toast[1]), ImGuiCond_Always,
                            ImVec2(0.5f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(look.fill));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::Begin("##toast", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    if (place.behind) {
      ImGui::BringWindowToDisplayBehind(ImGui::GetCurrentWindow(), dialog);
    } else if (dialog) {
      in_front_of(ImGui::GetCurrentWindow(), dialog);
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(extent);
    widgets.wrapped_label(text, {at.x, at.y + extent.y / 2}, wrap, look.text);
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
  }
  // Wakes the idle window when the notice is due to go.
  context.request_repaint_after(std::max(current_->shown_at + kNoticeSeconds - now, 0.0) + 0.01);
}

}  // namespace vl::desktop
