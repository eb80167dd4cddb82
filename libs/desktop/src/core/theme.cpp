// Light or dark colours for the toolkit, from the theme preference. System
// follows the desktop's look once it is known and keeps the colours shown
// (light at first) until then.
#include <imgui.h>

#include "desktop/core/app.hpp"
#include "platform/desktop_theme.hpp"

namespace vl::desktop {

void App::watch_desktop_theme() {
  theme_watch_ = platform::desktop_theme::Watcher::watch([wake = wake_] { wake->wake(); });
}

bool App::dark_in_effect() const {
  if (settings_.theme == ThemePreference::Dark) return true;
  if (settings_.theme == ThemePreference::Light) return false;
  return desktop_dark_.value_or(dark_shown_.value_or(false));
}

void App::follow_theme() {
  using platform::desktop_theme::Preference;
  if (theme_watch_) {
    const Preference desktop = theme_watch_->latest();
    if (desktop != Preference::Unknown) desktop_dark_ = desktop == Preference::Dark;
  }
  const bool dark = dark_in_effect();
  if (dark_shown_ == dark) return;
  dark_shown_ = dark;
  if (dark) {
    ImGui::StyleColorsDark();
  } else {
    ImGui::StyleColorsLight();
  }
  // Dialogs are opaque: the pages under one never show through it.
  ImGui::GetStyle().Colors[ImGuiCol_PopupBg].w = 1.0f;
}

}  // namespace vl::desktop
