#include "desktop/core/notices.hpp"

#include <imgui.h>

#include <algorithm>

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

}  // namespace

void Notices::notify(std::string_view english,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  show(i18n::fill(i18n::tr(english), values));
}

void Notices::notify_error(const engine::EngineError& error) { show(error.message()); }

void Notices::notify_error(std::string_view english, const engine::EngineError& error) {
  notify(english, {{"e", error.message()}});
}

void Notices::draw(shell::Context& context, Widgets& widgets, const theme::Palette& palette,
                   std::string_view card_message) {
  if (!current_) return;
  const double now = context.now();
  if (current_->shown_at == 0) current_->shown_at = now;
  if (now - current_->shown_at > kNoticeSeconds) {
    current_.reset();
    return;
  }
  const shell::Size size = context.window_size();
  const std::string_view text = current_->text;
  if (card_message.empty() || text != card_message) {
    const float bottom =
        ui_scale::px(kNoticeBottom) + (card_message.empty() ? 0 : progress_notice_height() + ui_scale::px(kOverCard));
    const progress_card::Colours look = progress_card::colours(palette);
    ImGui::SetNextWindowPos(ImVec2(size.width / 2, size.height - bottom), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::packed(look.fill));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ui_scale::px(8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ui_scale::px(16), ui_scale::px(10)));
    ImGui::Begin("##toast", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    // A long text at a large scale wraps inside the window's margins rather
    // than running off both sides.
    const float room = std::clamp(size.width - ui_scale::px(kWindowMargin), 1.0f, ui_scale::px(kMaxWidth)) -
                       2 * ImGui::GetStyle().WindowPadding.x;
    const float wrap = std::max(room, 1.0f);
    const ImVec2 extent = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, wrap);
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
