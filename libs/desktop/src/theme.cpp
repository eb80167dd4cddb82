// Light or dark colours for the toolkit, from the theme preference. System
// follows the desktop's look once it is known and keeps the colours shown
// (light at first) until then.
#include <imgui.h>

#include "desktop/app.hpp"
#include "platform/desktop_theme.hpp"

namespace vl::desktop {

void App::watch_desktop_theme() { theme_watch_ = platform::desktop_theme::Watcher::watch(); }

void App::follow_theme() {
  using platform::desktop_theme::Preference;
  if (theme_watch_) {
    const Preference desktop = theme_watch_->latest();
    if (desktop != Preference::Unknown) desktop_dark_ = desktop == Preference::Dark;
  }
  bool dark = desktop_dark_.value_or(dark_shown_.value_or(false));
  if (settings_.theme == ThemePreference::Dark) dark = true;
  if (settings_.theme == ThemePreference::Light) dark = false;
  if (dark_shown_ == dark) return;
  dark_shown_ = dark;
  if (dark) {
    ImGui::StyleColorsDark();
  } else {
    ImGui::StyleColorsLight();
  }
}

}  // namespace vl::desktop
