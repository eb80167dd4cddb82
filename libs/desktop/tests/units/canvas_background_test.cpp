// Around the pages, and around the organise grid's thumbnails, the centre
// is painted in the look's canvas colour: the dark look shows no light
// frame and the light look no dark one, in every workspace mode.
#include <gtest/gtest.h>

#include <string>

#include "desktop/core/app.hpp"
#include "desktop/palette.hpp"
#include "desktop/units/units.hpp"
#include "support/colour_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

struct Case {
  const char* theme;
  const char* mode;
  const char* organise;
};

TEST(CanvasBackground, FollowsTheLook) {
  const ImU32 light = theme::packed(theme::palette(false).canvas_background);
  const ImU32 dark = theme::packed(theme::palette(true).canvas_background);
  for (const Case& c : {Case{"dark", "all", "off"}, Case{"dark", "read", "off"}, Case{"dark", "all", "on"},
                        Case{"light", "all", "off"}, Case{"light", "read", "off"}, Case{"light", "all", "on"}}) {
    SCOPED_TRACE(std::string(c.theme) + " look, " + c.mode + " mode, organise " + c.organise);
    test::ColourShell shell;
    App app{register_units};
    ASSERT_TRUE(
        test::open_pdf_bytes(app, "a.pdf", std::nullopt, testkit::pdf(testkit::document("", 3)), std::nullopt).ok());
    ASSERT_TRUE(app.apply_setting_override("theme", c.theme).ok());
    ASSERT_TRUE(app.apply_setting_override("mode", c.mode).ok());
    ASSERT_TRUE(app.apply_setting_override("organize", c.organise).ok());
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
    const bool is_dark = std::string(c.theme) == "dark";
    EXPECT_TRUE(shell.colours.contains(is_dark ? dark : light));
    EXPECT_FALSE(shell.colours.contains(is_dark ? light : dark));
  }
}

}  // namespace
}  // namespace vl::desktop
