#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <thread>

#include "desktop/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "testkit/fake_programs.hpp"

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
  App app{register_units};
  for (const auto& step : steps) {
    if (step.theme) {
      ASSERT_TRUE(app.apply_setting_override("theme", step.theme).ok());
    }
    shell.request_repaint();
    shell.pump_until_idle(app);
    EXPECT_EQ(window_lightness() < 0.5f, step.dark) << (step.theme ? step.theme : "default");
    EXPECT_EQ(app.dark_in_effect(), step.dark) << (step.theme ? step.theme : "default");
  }
}

TEST(Theme, SystemFollowsTheDesktopOnceItAnswers) {
  testkit::FakePrograms programs;
  programs.hide_real_programs();
  programs.install("gsettings", "echo \"'prefer-dark'\"");
  shell::TestShell shell;
  App app{register_units};
  ASSERT_TRUE(app.apply_setting_override("theme", "system").ok());
  app.watch_desktop_theme();
  for (int frame = 0; frame < 10000 && window_lightness() >= 0.5f; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    shell.request_repaint();
    shell.pump_until_idle(app);
  }
  EXPECT_LT(window_lightness(), 0.5f);
  // The preference still wins over the desktop.
  ASSERT_TRUE(app.apply_setting_override("theme", "light").ok());
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_GT(window_lightness(), 0.5f);
}

}  // namespace
}  // namespace vl::desktop
