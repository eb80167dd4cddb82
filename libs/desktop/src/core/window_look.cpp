#include "desktop/core/window_look.hpp"

#include <imgui.h>

#include "desktop/i18n.hpp"
#include "desktop/palette.hpp"
#include "desktop/settings.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "platform/desktop_theme.hpp"

namespace vl::desktop {
namespace {

ImVec4 colour(const theme::Colour& c, float alpha = 1.0f) {
  return ImVec4(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f * alpha);
}

// The toolkit's stock buttons, fields and boxes take the look's colours:
// its own light look draws buttons and drop-down arrows as pale blue
// squares and fields white on the white dialogs, where they can't be seen.
void follow_palette(ImGuiStyle& style, const theme::Palette& palette) {
  ImVec4* c = style.Colors;
  const theme::Colour& button = palette.is_dark ? palette.border : palette.outline;
  const theme::Colour& button_hover = palette.is_dark ? palette.text_secondary : palette.border;
  c[ImGuiCol_Button] = colour(button);
  c[ImGuiCol_ButtonHovered] = colour(button_hover, palette.is_dark ? 0.55f : 1.0f);
  c[ImGuiCol_ButtonActive] = colour(palette.accent_soft);
  c[ImGuiCol_FrameBg] = colour(palette.is_dark ? palette.canvas_background : palette.hover_fill);
  c[ImGuiCol_FrameBgHovered] = colour(palette.is_dark ? palette.hover_fill : palette.border);
  c[ImGuiCol_FrameBgActive] = colour(palette.accent_soft);
  c[ImGuiCol_CheckMark] = colour(palette.accent);
  c[ImGuiCol_SliderGrab] = colour(palette.accent);
  c[ImGuiCol_SliderGrabActive] = colour(palette.accent_strong);
  c[ImGuiCol_Header] = colour(palette.accent_soft);
  c[ImGuiCol_HeaderHovered] = colour(palette.hover_fill);
  c[ImGuiCol_HeaderActive] = colour(palette.accent_soft);
  c[ImGuiCol_Border] = colour(palette.border);
  c[ImGuiCol_Separator] = colour(palette.border);
  c[ImGuiCol_PopupBg] = colour(palette.raised_fill);
  // The toolkit's dark look leaves its windows a little see-through: the
  // command palette's rows were read over the page's text.
  c[ImGuiCol_WindowBg].w = 1.0f;
}

}  // namespace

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
    // Dialogs are opaque (the look's raised fill): the pages under one
    // never show through it.
    follow_palette(ImGui::GetStyle(), theme::palette(dark_now));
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
