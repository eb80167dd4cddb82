#include "desktop/core/window_look.hpp"

#include <imgui.h>

#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "platform/desktop_theme.hpp"

namespace vl::desktop {

WindowLook::WindowLook() = default;
WindowLook::~WindowLook() = default;

void WindowLook::watch_desktop(std::function<void()> wake) {
  watch_ = platform::desktop_theme::Watcher::watch(std::move(wake));
}

bool WindowLook::dark(const Settings& settings) const {
  if (settings.theme == ThemePreference::Dark) return true;
  if (settings.theme == ThemePreference::Light) return false;
  return desktop_dark_.value_or(dark_shown_.value_or(false));
}

void WindowLook::follow_scale(const Settings& settings, float pixels_per_point) {
  theme::follow_pixel_density(pixels_per_point);
  ui_scale::apply(ui_scale::effective(settings.ui_scale), scale_shown_);
}

void WindowLook::follow(const Settings& settings) {
  i18n::set_current(i18n::catalog_for_setting(settings.language));
  using platform::desktop_theme::Preference;
  if (watch_) {
    const Preference desktop = watch_->latest();
    if (desktop != Preference::Unknown) desktop_dark_ = desktop == Preference::Dark;
  }
  const bool dark_now = dark(settings);
  if (dark_shown_ != dark_now) {
    dark_shown_ = dark_now;
    if (dark_now) {
      ImGui::StyleColorsDark();
    } else {
      ImGui::StyleColorsLight();
    }
    // Dialogs are opaque: the pages under one never show through it.
    ImGui::GetStyle().Colors[ImGuiCol_PopupBg].w = 1.0f;
  }
  theme::set_page_shadow(settings.page_shadows_enabled, dark_now);
}

bool WindowLook::behind(const Settings& settings) const {
  return ui_scale::effective(settings.ui_scale) != scale_shown_ || dark_shown_ != dark(settings);
}

void WindowLook::show_title(shell::Context& window, const std::string& title) {
  if (title == title_) return;
  window.set_title(title);
  title_ = title;
}

void WindowLook::show_full_screen(shell::Context& window, bool on) {
  if (on == full_screen_) return;
  window.set_full_screen(on);
  full_screen_ = on;
}

std::string window_title(const std::string& document_title) {
  if (document_title.empty()) return "Vellarin";
  return document_title + " \u2014 Vellarin";
}

}  // namespace vl::desktop
