#include "desktop/core/notices.hpp"

#include <imgui.h>

#include <algorithm>

#include "desktop/i18n.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

// A notice lives this long from its first display.
constexpr double kNoticeSeconds = 3.5;
constexpr float kMargin = 8;
constexpr float kNoticeBottom = 28;  // from the window's bottom edge

}  // namespace

void Notices::notify(std::string_view english,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  show(i18n::fill(i18n::tr(english), values));
}

void Notices::draw(shell::Context& context, Widgets& widgets) {
  if (!current_) return;
  const double now = context.now();
  if (current_->shown_at == 0) current_->shown_at = now;
  if (now - current_->shown_at > kNoticeSeconds) {
    current_.reset();
    return;
  }
  const shell::Size size = context.window_size();
  ImGui::SetNextWindowPos(ImVec2(size.width / 2, size.height - ui_scale::px(kNoticeBottom)), ImGuiCond_Always,
                          ImVec2(0.5f, 1.0f));
  ImGui::Begin("##toast", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // A long text at a large scale wraps inside the window's margins rather
  // than running off both sides.
  const float room = size.width - 2 * ui_scale::px(kMargin) - 2 * ImGui::GetStyle().WindowPadding.x;
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(room, 1.0f));
  widgets.label(current_->text);
  ImGui::PopTextWrapPos();
  ImGui::End();
  // Wakes the idle window when the notice is due to go.
  context.request_repaint_after(std::max(current_->shown_at + kNoticeSeconds - now, 0.0) + 0.01);
}

}  // namespace vl::desktop
