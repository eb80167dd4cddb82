/*
 * Checks how a row of tabs shares its width and how SVG icons are recoloured. Layout cases run
 * from a table through tab_strip_layout, which returns the shown tabs, the hidden indices and the
 * width kept for an overflow control; fit_tab_widths is also tested alone. Icon checks go through
 * IconSet, whose replacements and fallback are fixed at construction.
 */
#include "ui/tabs.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ui/icons.hpp"

namespace vl::ui {
namespace {

TEST(TabStripLayout, WidthsAndOverflow) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> desired;
    std::size_t active;
    float available;
    std::vector<std::pair<std::size_t, float>> tabs;
    std::vector<std::size_t> hidden;
    float overflow;
  };
  // With 22 kept for the overflow, 150 leaves 128. Three tabs get about 42.67 each; a fourth would
  // push them to 32, under the minimum of 40.
  const float third = 128.0f / 3;
  const Case cases[] = {
      {"all fit", {100, 100, 100}, 0, 300, {{0, 100}, {1, 100}, {2, 100}}, {}, 0},
      {"shared cap", {100, 100, 100}, 0, 240, {{0, 80}, {1, 80}, {2, 80}}, {}, 0},
      {"small tab keeps its width", {100, 30, 100}, 0, 150, {{0, 60}, {1, 30}, {2, 60}}, {}, 0},
      {"overflow around the active tab",
       {100, 100, 100, 100, 100},
       2,
       150,
       {{0, third}, {1, third}, {2, third}},
       {3, 4},
       22},
      {"active past the end is the last",
       {100, 100, 100, 100, 100},
       9,
       150,
       {{0, third}, {1, third}, {4, third}},
       {2, 3},
       22},
      {"single tab shrinks, never hides", {500}, 0, 120, {{0, 120}}, {}, 0},
      {"NaN width leaves only the active tab", {100, 100, 100}, 1, kNaN, {{1, 0}}, {0, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TabStripLayout l = tab_strip_layout(c.desired, c.active, c.available, 40, 22);
    // Stops the test on a size mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(l.tabs.size(), c.tabs.size());
    for (std::size_t i = 0; i < c.tabs.size(); ++i) {
      EXPECT_EQ(l.tabs[i].first, c.tabs[i].first);
      EXPECT_NEAR(l.tabs[i].second, c.tabs[i].second, 0.01);
    }
    EXPECT_EQ(l.hidden, c.hidden);
    EXPECT_FLOAT_EQ(l.overflow_width, c.overflow);
  }
}

TEST(TabStripLayout, LastTabsAreCutWhenMinimumsDoNotFit) {
  const std::vector<float> desired{100, 100, 100};
  const std::vector<std::size_t> visible{0, 1, 2};
  // Three minimums need 120 but only 90 is there, so the widths become 40, 40 and the remaining
  // 10.
  auto widths = fit_tab_widths(desired, visible, 90, 40);
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_FLOAT_EQ(widths[0].second, 40);
  EXPECT_FLOAT_EQ(widths[1].second, 40);
  EXPECT_FLOAT_EQ(widths[2].second, 10);
}

TEST(IconSet, RecolouredAndFallback) {
  const IconSet set(
      {{"square", R"(<svg stroke="currentColor" stroke-width="2"/>)"}, {"file", R"(<svg fill="currentColor"/>)"}},
      {"#123456", "1.5"}, "vl-icon://", "square");
  EXPECT_EQ(set.name("file"), "file");
  EXPECT_FALSE(set.name("missing"));
  const ImageSource file = set.image_source("file");
  EXPECT_EQ(file.uri, "vl-icon://file.svg");
  EXPECT_EQ(file.bytes, R"(<svg fill="#123456"/>)");
  // An unknown name keeps its own URI but carries the bytes of the fallback "square".
  const ImageSource missing = set.image_source("missing");
  EXPECT_EQ(missing.uri, "vl-icon://missing.svg");
  EXPECT_EQ(missing.bytes, R"(<svg stroke="#123456" stroke-width="1.5"/>)");
}

}  // namespace
}  // namespace vl::ui
