// The interface scale: the override's grammar and messages, the factor
// drawn with, the preferences' percentage, and the toolkit drawing larger
// with positions still in window points, the program's fixed sizes with
// it, and the theme's colours kept.
#include "desktop/ui_scale.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

#include "desktop/core/app.hpp"
#include "desktop/docking/dock_view.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "views/organise/grid_layout.hpp"

namespace vl::desktop {
namespace {

TEST(UiScale, OverrideReadsAutoOrAPercentage) {
  const std::string range = "ui-scale must be between 50% and 300%";
  const std::string word = "ui-scale must be auto or a percentage, not ";
  const struct {
    std::string value;
    std::optional<float> scale;
    std::string error;
  } rows[] = {
      {"auto", std::nullopt, ""},
      {" AUTO ", std::nullopt, ""},
      {"125", 1.25f, ""},
      {" 125 % ", 1.25f, ""},
      {"125%%", 1.25f, ""},
      {"+150", 1.5f, ""},
      {"1e2", 1.0f, ""},
      {"50", 0.5f, ""},
      {"300", 3.0f, ""},
      {"49.9", std::nullopt, range},
      {"301", std::nullopt, range},
      {"-100", std::nullopt, range},
      {"inf", std::nullopt, range},
      {"nan", std::nullopt, range},
      {" big ", std::nullopt, word + "big"},
      {"12 5", std::nullopt, word + "12 5"},
      {"%", std::nullopt, word + "%"},
      {"", std::nullopt, word},
  };
  for (const auto& row : rows) {
    const auto parsed = ui_scale::parse_setting(row.value);
    if (row.error.empty()) {
      ASSERT_TRUE(parsed.ok()) << row.value << ": " << parsed.error();
      EXPECT_EQ(parsed.value(), row.scale) << row.value;
    } else {
      ASSERT_FALSE(parsed.ok()) << row.value;
      EXPECT_EQ(parsed.error(), row.error) << row.value;
    }
  }
}

TEST(UiScale, FactorDrawnWithAndItsPercentage) {
  EXPECT_EQ(ui_scale::checked(0.5), 0.5f);
  EXPECT_EQ(ui_scale::checked(3.0), 3.0f);
  EXPECT_EQ(ui_scale::checked(0.49), std::nullopt);
  EXPECT_EQ(ui_scale::checked(3.01), std::nullopt);
  EXPECT_EQ(ui_scale::checked(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(ui_scale::checked(1e300), std::nullopt);  // infinite as a float

  EXPECT_EQ(ui_scale::effective(std::nullopt), 1.0f);
  EXPECT_EQ(ui_scale::effective(std::nullopt, 2.0f), 2.0f);
  EXPECT_EQ(ui_scale::effective(std::nullopt, 5.0f), 1.0f);
  EXPECT_EQ(ui_scale::effective(std::nullopt, std::nanf("")), 1.0f);
  EXPECT_EQ(ui_scale::effective(1.5f, 2.0f), 1.5f);

  EXPECT_EQ(ui_scale::percent(1.25f), 125u);
  EXPECT_EQ(ui_scale::percent(0.333f), 33u);
  EXPECT_EQ(ui_scale::percent(12.0f), 1000u);
  EXPECT_EQ(ui_scale::percent(0.125f), 13u);  // 12.5: half away from zero
  EXPECT_EQ(ui_scale::percent(-1.0f), 0u);
  EXPECT_EQ(ui_scale::percent(std::nanf("")), 0u);
}

// The first button's rectangle after a frame at the app's settings.
std::array<float, 4> first_button(App& app, shell::TestShell& shell) {
  shell.request_repaint();
  shell.pump_until_idle(app);
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Button" && node.label == "Open" && node.rect) return *node.rect;
  }
  ADD_FAILURE() << "no Open button";
  return {};
}

TEST(UiScale, ToolkitDrawsLargerInWindowPoints) {
  shell::TestShell shell;
  App app{register_units};
  ASSERT_TRUE(app.apply_setting_override("theme", "dark").ok());
  const std::array<float, 4> normal = first_button(app, shell);
  const ImVec4 dark_text = ImGui::GetStyle().Colors[ImGuiCol_Text];
  const ImGuiStyle plain;

  ASSERT_TRUE(app.apply_setting_override("ui-scale", "200").ok());
  const std::array<float, 4> large = first_button(app, shell);
  // Text is baked at the larger size, not the small one stretched.
  EXPECT_EQ(ImGui::GetIO().FontGlobalScale, 1.0f);
  EXPECT_EQ(theme::proportional(13).face->FontSize, 26.0f);
  EXPECT_EQ(ImGui::GetStyle().FramePadding.x, plain.FramePadding.x * 2);
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.y, plain.ItemSpacing.y * 2);
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, dark_text.x);  // still the dark theme
  // Twice the size, in the same units: the window's own, 1280 wide.
  EXPECT_NEAR((large[2] - large[0]) / (normal[2] - normal[0]), 2.0f, 0.1f);
  EXPECT_NEAR((large[3] - large[1]) / (normal[3] - normal[1]), 2.0f, 0.1f);
  EXPECT_LE(large[2], 1280.0f);
  // The program's own fixed sizes grow with it: the docking surface's and
  // the organise grid's among them.
  EXPECT_EQ(ui_scale::px(40), 80.0f);
  EXPECT_EQ(docking::dock_style().min_panel_size, 192.0f);
  EXPECT_EQ(docking::dock_style().header_height, ui::docking::DockStyle{}.header_height * 2);
  EXPECT_EQ(organise::cell_size(1).width, 2 * (146 + 44.0f));
  // The panels' size limits grow too, an unbounded maximum staying within
  // what the surface accepts, and in a 1440 x 920 window (a toolbar of 96
  // and margins of 16 at this scale) the tools panel gives way so that the
  // document view keeps a readable width beside the inspector at its
  // larger minimum.
  const docking::WorkspaceHost host(nullptr);
  EXPECT_EQ(host.limits("tools"), (ui::SizeLimits{480, 240, 1040, ui::kUnbounded}));
  EXPECT_EQ(host.limits("inspector"), (ui::SizeLimits{520, 240, 1040, ui::kUnbounded}));
  EXPECT_EQ(host.limits("canvas"), (ui::SizeLimits{320, 320, ui::kUnbounded, ui::kUnbounded}));
  docking::DockState three;
  three.right_panel = RightPanel::Comments;
  EXPECT_EQ(docking::canvas_body(three, true, {16, 96, 1424, 904}, {0, 0, 1440, 920}), (ui::Rect{16, 96, 896, 904}));

  // Back to automatic: the toolkit's own sizes again, not halved twice.
  ASSERT_TRUE(app.apply_setting_override("ui-scale", "150").ok());
  first_button(app, shell);
  ASSERT_TRUE(app.apply_setting_override("ui-scale", "auto").ok());
  const std::array<float, 4> again = first_button(app, shell);
  EXPECT_EQ(theme::proportional(13).face->FontSize, 13.0f);
  EXPECT_EQ(ImGui::GetStyle().FramePadding.x, plain.FramePadding.x);
  EXPECT_EQ(again, normal);
  EXPECT_EQ(ui_scale::px(40), 40.0f);
  EXPECT_EQ(docking::dock_style().min_panel_size, 96.0f);
  EXPECT_EQ(host.limits("tools"), docking::panel_limits(docking::Panel::Tools));
}

}  // namespace
}  // namespace vl::desktop
