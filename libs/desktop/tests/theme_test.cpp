#include <gtest/gtest.h>
#include <imgui.h>

#include "desktop/app.hpp"
#include "shell/test_shell.hpp"

namespace vl::desktop {
namespace {

// How light the toolkit's window background is, 0 to 1.
float window_lightness() { return ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x; }

TEST(Theme, ColoursFollowThePreferenceFromTheFirstFrame) {
  const struct {
    const char* theme;  // set before the frame
    bool dark;
  } steps[] = {
      {nullptr, false},                    // Light by default
      {"dark", true},   {"system", true},  // keeps what shows until the desktop's theme is known
      {"light", false}, {"system", false},
  };
  shell::TestShell shell;
  App app;
  for (const auto& step : steps) {
    if (step.theme) {
      ASSERT_TRUE(app.apply_setting_override("theme", step.theme).ok());
    }
    shell.request_repaint();
    shell.pump_until_idle(app);
    EXPECT_EQ(window_lightness() < 0.5f, step.dark) << (step.theme ? step.theme : "default");
  }
}

}  // namespace
}  // namespace vl::desktop
