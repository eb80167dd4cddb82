#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <thread>
#include <utility>

#include "desktop/core/app.hpp"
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
    // Nothing under a window shows through it, in either look.
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, 1.0f) << (step.theme ? step.theme : "default");
    EXPECT_EQ(app.dark_in_effect(), step.dark) << (step.theme ? step.theme : "default");
  }
}

TEST(Theme, ThemeAndScaleChangedDuringAFrameShowInTheNextOne) {
  shell::TestShell shell;
  App app{register_units};
  const ImGuiStyle plain;
  bool change = false;
  app.add_frame_hook([&change](App& changed, shell::Context&) {
    if (!std::exchange(change, false)) return;
    ASSERT_TRUE(changed.apply_setting_override("theme", "dark").ok());
    ASSERT_TRUE(changed.apply_setting_override("ui-scale", "200").ok());
  });
  shell.request_repaint();
  shell.pump_until_idle(app);
  // One frame asked for by the idle window: the change comes in its hook,
  // after that frame took the look.
  change = true;
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_LT(window_lightness(), 0.5f);
  EXPECT_EQ(ImGui::GetStyle().FramePadding.x, plain.FramePadding.x * 2);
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
