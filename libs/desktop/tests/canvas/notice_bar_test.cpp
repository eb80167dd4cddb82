// Where the notice bar puts its band, buttons, icon and message: buttons
// from the right end, the message wrapping only with room for it, one
// line centred in the row and the icon centred on that line.
#include "desktop/canvas/notice_bar.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

constexpr Rect kArea{100, 50, 900, 700};
const std::vector<std::array<float, 2>> kButtons = {{22, 20}, {120, 28}};

// Three lines of text whenever wrapped.
float three_lines(float) { return 3 * 13.0f; }

TEST(NoticeBarLayout, ButtonsSitFromTheRightEndAndTheMessageTakesTheRest) {
  const NoticeBarLayout layout = layout_notice_bar(kArea, kButtons, 13, three_lines);
  ASSERT_EQ(layout.buttons.size(), 2u);
  // 14 points inside the band on the right, 8 between buttons, each
  // centred in the 28-point row that starts 7 points down.
  EXPECT_EQ(layout.buttons[0], (Rect{864, 61, 886, 81}));
  EXPECT_EQ(layout.buttons[1], (Rect{736, 57, 856, 85}));
  // The icon on the left margin, 16 square, centred on a line of 16 (the
  // line is raised to the icon's size) centred in the row: 6 below its top.
  EXPECT_EQ(layout.icon, (Rect{114, 63, 130, 79}));
  // The message after the icon up to 8 points before the last button.
  EXPECT_TRUE(layout.wraps);
  EXPECT_FLOAT_EQ(layout.text[0], 136);
  EXPECT_FLOAT_EQ(layout.text[1], 63);
  EXPECT_FLOAT_EQ(layout.text[2], 728);
  // Three lines are taller than the row: the band grows to hold them.
  EXPECT_FLOAT_EQ(layout.text[3], 63 + 39);
  EXPECT_EQ(layout.band, (Rect{100, 50, 900, 63 + 39 + 7}));
}

TEST(NoticeBarLayout, OneLineMakesABandOfTheRowAndItsMargins) {
  const NoticeBarLayout layout = layout_notice_bar(kArea, kButtons, 13, [](float) { return 13.0f; });
  EXPECT_EQ(layout.band, (Rect{100, 50, 900, 92}));
  EXPECT_FLOAT_EQ(notice_bar_height(), 42);
}

TEST(NoticeBarLayout, ANarrowBarKeepsTheButtonsAndShowsOneShortenedLine) {
  // 300 wide: 14 + 22 + 8 + 120 + 8 at the right leaves 114 for icon and
  // text, under the 120 the text needs to wrap.
  const Rect narrow{0, 0, 300, 400};
  const NoticeBarLayout layout = layout_notice_bar(narrow, kButtons, 13, three_lines);
  EXPECT_FLOAT_EQ(layout.buttons[0][2] - layout.buttons[0][0], 22);
  EXPECT_FLOAT_EQ(layout.buttons[1][2] - layout.buttons[1][0], 120);
  EXPECT_FALSE(layout.wraps);
  EXPECT_FLOAT_EQ(layout.text[2] - layout.text[0], 128 - 14 - 22);
  EXPECT_FLOAT_EQ(layout.text[3] - layout.text[1], 13);
  EXPECT_FLOAT_EQ(layout.band[3], 42);
  // With no room left at all the text gets none, never less.
  const NoticeBarLayout squeezed = layout_notice_bar({0, 0, 150, 400}, kButtons, 13, three_lines);
  EXPECT_FLOAT_EQ(squeezed.text[2] - squeezed.text[0], 0);
  EXPECT_FALSE(squeezed.wraps);
}

TEST(NoticeBarLayout, ALineTallerThanTheRowGetsNoSpaceAboveAndTheIconCentresOnIt) {
  const NoticeBarLayout layout = layout_notice_bar(kArea, {}, 40, [](float) { return 40.0f; });
  EXPECT_FLOAT_EQ(layout.text[1], 57);  // right at the row's top
  EXPECT_EQ(layout.icon, (Rect{114, 57 + 12, 130, 57 + 28}));
  EXPECT_FLOAT_EQ(layout.band[3], 57 + 40 + 7);
  // Without buttons the message reaches the right margin.
  EXPECT_FLOAT_EQ(layout.text[2], 886);
}

}  // namespace
}  // namespace vl::desktop::canvas
