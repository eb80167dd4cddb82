// The shadow under the canvas's pages follows the page-shadows setting
// and the look: what the drawn frame's vertices are coloured with.
#include <gtest/gtest.h>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "support/colour_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

TEST(PageShadow, FollowsTheSettingAndTheLook) {
  const ImU32 light = IM_COL32(0, 0, 0, 10);
  const ImU32 dark = IM_COL32(0, 0, 0, 35);
  test::ColourShell shell;
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "a.pdf", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  const auto draw = [&] {
    shell.advance(1);
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
  };
  draw();
  EXPECT_TRUE(shell.colours.contains(light));
  EXPECT_FALSE(shell.colours.contains(dark));

  ASSERT_TRUE(app.apply_setting_override("theme", "dark").ok());
  draw();
  EXPECT_TRUE(shell.colours.contains(dark));
  EXPECT_FALSE(shell.colours.contains(light));

  app.settings().page_shadows_enabled = false;
  draw();
  EXPECT_FALSE(shell.colours.contains(dark));
  ASSERT_TRUE(app.apply_setting_override("theme", "light").ok());
  draw();
  EXPECT_FALSE(shell.colours.contains(light));
}

}  // namespace
}  // namespace vl::desktop
