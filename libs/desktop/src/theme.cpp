// Light or dark colours for the toolkit, from the theme preference. System
// keeps the colours shown (light at first) until the desktop's own theme is
// known to the program.
#include <imgui.h>

#include "desktop/app.hpp"

namespace vl::desktop {

void App::follow_theme() {
  bool dark = dark_shown_.value_or(false);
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
