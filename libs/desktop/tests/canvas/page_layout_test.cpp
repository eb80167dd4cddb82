// Page layout, fit zoom, zoom steps and anchors, and page turns.
#include "desktop/canvas/page_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::desktop::canvas {
namespace {

// At zoom 1 a PDF point takes 4/3 of a content point, so a Letter page is laid out 816 wide and
// 1056 high. The expected values below build on these two sizes.
constexpr PageSize kLetter{612, 792};

// The expected zooms divide the room by the page size at zoom 1. Width loses 70 at either side,
// 1000 - 140 = 860, and a pair also loses the gap of 14, giving 846. Height loses 28 at top and
// bottom, 800 - 56 = 744. Fit Page takes the tighter side: 744 / 1056 is about 0.70, below 860 /
// 816.
TEST(PageLayout, FitZoomFollowsTheViewport) {
  const std::vector<PageSize> pages = {kLetter, kLetter};
  struct Case {
    PageLayout layout;
    FitMode fit;
    float width, height;
    float zoom;
  } cases[] = {
      {PageLayout::Continuous, FitMode::Width, 1000, 800, 860.0f / (612 * 4.0f / 3)},
      {PageLayout::TwoUp, FitMode::Width, 1000, 800, 846.0f / (612 * 4.0f / 3 * 2)},
      // A narrow viewport still leaves the fit 100 points of room.
      {PageLayout::Continuous, FitMode::Width, 200, 800, 100.0f / (612 * 4.0f / 3)},
      {PageLayout::Continuous, FitMode::Page, 1000, 800, 744.0f / (792 * 4.0f / 3)},
      {PageLayout::Continuous, FitMode::Height, 1000, 800, 744.0f / (792 * 4.0f / 3)},
      {PageLayout::Continuous, FitMode::None, 1000, 800, 1.5f},
      // Never below the smallest zoom.
      {PageLayout::Continuous, FitMode::Page, 100, 40, kMinZoom},
  };
  for (const Case& c : cases) {
    // The zoom of 1.5 in the input comes back only for FitMode::None. The other modes work from
    // the viewport and the page sizes.
    const LayoutInput input{pages, 1.5f, c.layout, false, 0};
    EXPECT_NEAR(fit_zoom(input, c.fit, c.width, c.height), c.zoom, 1e-5)
        << layout_name(c.layout) << " " << fit_name(c.fit) << " " << c.width;
  }
}

// Single measures just the current page, here index 1, a Letter page: 860 / 816. Continuous must
// make room for the widest page of the document, so the 2000-point page rules there: 860 / 2666.7,
// about 0.32, although the current page is the same.
TEST(PageLayout, SingleFitsTheCurrentPageOnly) {
  const std::vector<PageSize> pages = {{2000, 2000}, kLetter};
  EXPECT_NEAR(fit_zoom({pages, 1, PageLayout::Single, false, 1}, FitMode::Width, 1000, 800), 860.0f / (612 * 4.0f / 3),
              1e-5);
  EXPECT_NEAR(fit_zoom({pages, 1, PageLayout::Continuous, false, 1}, FitMode::Width, 1000, 800),
              860.0f / (2000 * 4.0f / 3), 1e-5);
}

// A rectangle holds left, top, right and bottom. With s = 4/3 the first page spans 28 to 1084, the
// second starts 14 lower at 1098, and the third starts at 1512, after 400 of page and another gap.
// The closing 28 in the third sum is two gaps of 14, not a margin.
TEST(PageLayout, PagesStackWithGapsAndMargins) {
  const std::vector<PageSize> pages = {kLetter, {300, 300}, kLetter};
  const float s = 4.0f / 3;
  const std::vector<Rect> rects = layout_pages({pages, 1, PageLayout::Continuous, false, 0}, 1000);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_FLOAT_EQ(rects[0][0], (1000 - 612 * s) / 2);
  EXPECT_FLOAT_EQ(rects[0][1], 28);
  EXPECT_FLOAT_EQ(rects[0][3], 28 + 792 * s);
  EXPECT_FLOAT_EQ(rects[1][1], 28 + 792 * s + 14);
  EXPECT_FLOAT_EQ(rects[2][1], 28 + (792 + 300) * s + 28);
  // A page wider than the content keeps the side margin.
  const std::vector<Rect> narrow = layout_pages({pages, 1, PageLayout::Continuous, false, 0}, 100);
  // Centring an 816-wide page in 100 would put its left edge at -358, out of reach of scrolling.
  // The left edge is held at the margin of 70 instead.
  EXPECT_FLOAT_EQ(narrow[0][0], 70);
}

// A wider room at the left, where the tool strip floats at a large
// interface scale: the fit leaves it, and pages centred clear of it stay
// centred.
TEST(PageLayout, PagesKeepClearOfAWiderLeftMargin) {
  // The room for a width fit is 1000 - 122 - 70 = 808. Letter then fills it, and since centring
  // would put it at 96, inside the wider margin, it is pushed to 122. The 300-point page becomes
  // about 396 wide and centres at about 302, already clear, so it isn't shifted to the middle of
  // the remaining room.
  const std::vector<PageSize> pages = {kLetter, {300, 300}};
  const std::vector<PageSize> pair = {kLetter, kLetter};
  const float s = 4.0f / 3;
  const struct {
    const char* what;
    const std::vector<PageSize>& pages;
    PageLayout layout;
    FitMode fit;
    std::size_t page;
    float zoom;
    float left;  // of the page, in content points
  } cases[] = {
      {"fit width", pages, PageLayout::Continuous, FitMode::Width, 0, (1000.0f - 122 - 70) / (612 * s), 122},
      {"a narrower page is centred", pages, PageLayout::Continuous, FitMode::Width, 1, (1000.0f - 122 - 70) / (612 * s),
       (1000 - 300 * (1000.0f - 122 - 70) / 612) / 2},
      {"fit page, centred", pages, PageLayout::Continuous, FitMode::Page, 0, 744.0f / (792 * s),
       (1000 - 612 * 744.0f / 792) / 2},
      {"two up", pair, PageLayout::TwoUp, FitMode::Width, 0, (1000.0f - 122 - 70 - 14) / (612 * s * 2), 122},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last value is the left margin. The inputs elsewhere that leave it out get the usual 70.
    LayoutInput input{c.pages, 1, c.layout, false, 0, 122};
    // The zoom must be stored before the next two calls, because content_width and layout_pages
    // scale the pages by input.zoom. With the starting zoom of 1 the left edges would not match
    // the fit.
    input.zoom = fit_zoom(input, c.fit, 1000, 800);
    EXPECT_NEAR(input.zoom, c.zoom, 1e-5);
    const float width = content_width(input, 1000);
    EXPECT_FLOAT_EQ(width, 1000);
    EXPECT_NEAR(layout_pages(input, width)[c.page][0], c.left, 1e-3);
  }
  // Zoomed past the canvas, the content holds both margins.
  const LayoutInput wide{pages, 3, PageLayout::Continuous, false, 0, 122};
  // 612 points at zoom 3 take 2448, and the margins of 122 and 70 bring the content to 2640, wider
  // than the viewport of 1000.
  EXPECT_FLOAT_EQ(content_width(wide, 1000), 612 * 3 * s + 122 + 70);
  EXPECT_FLOAT_EQ(layout_pages(wide, content_width(wide, 1000))[0][0], 122);
}

// Without a cover the row is page / 2. With one, page 0 has a row to itself and the row is (page +
// 1) / 2, so pages 1 and 2 share row 1. Each row adds 200 * 4/3 + 14, about 280.7, to the top.
TEST(PageLayout, TwoUpRowsWithAndWithoutCover) {
  const std::vector<PageSize> pages(5, PageSize{100, 200});
  const float s = 4.0f / 3;
  struct Case {
    bool cover;
    std::vector<int> row;  // row of each page
  } cases[] = {{true, {0, 1, 1, 2, 2}}, {false, {0, 0, 1, 1, 2}}};
  for (const Case& c : cases) {
    const std::vector<Rect> rects = layout_pages({pages, 1, PageLayout::TwoUp, c.cover, 0}, 1000);
    ASSERT_EQ(rects.size(), 5u);
    for (std::size_t page = 0; page < 5; ++page) {
      EXPECT_FLOAT_EQ(rects[page][1], 28 + c.row[page] * (200 * s + 14)) << c.cover << " page " << page;
    }
  }
  const std::vector<Rect> covered = layout_pages({pages, 1, PageLayout::TwoUp, true, 0}, 1000);
  // The cover sits where a right-hand page would: half the width, 500, plus half the gap, 7.
  EXPECT_FLOAT_EQ(covered[0][0], 507);  // right of the centre line
  EXPECT_FLOAT_EQ(covered[1][0], (1000 - (200 * s + 14)) / 2);
  EXPECT_FLOAT_EQ(covered[2][0], covered[1][2] + 14);
}

// TwoUp counts the widest page twice, 4000 + 140, even though its neighbour is a narrower Letter
// page. Single looks at the current page alone, 816 + 140 = 956. The viewport is the lower bound,
// so 5000 stays 5000.
TEST(PageLayout, ContentWidthHoldsTheWidestPage) {
  const std::vector<PageSize> pages = {kLetter, {1500, 100}};
  const float s = 4.0f / 3;
  EXPECT_FLOAT_EQ(content_width({pages, 1, PageLayout::Continuous, false, 0}, 500), 1500 * s + 140);
  EXPECT_FLOAT_EQ(content_width({pages, 1, PageLayout::TwoUp, false, 0}, 500), 1500 * s * 2 + 140);
  EXPECT_FLOAT_EQ(content_width({pages, 1, PageLayout::Single, false, 0}, 500), 612 * s + 140);
  EXPECT_FLOAT_EQ(content_width({pages, 1, PageLayout::Single, false, 0}, 5000), 5000);
}

// A zoom close to a table entry counts as being on it, so 0.995 steps in to 1.25 and 1.005 steps
// out to 0.75, while 0.98 is far enough away to stop at 1 first. Past either end there is no step
// outward, but 40 still steps back in to 32.
TEST(PageLayout, ZoomStepsThroughTheTable) {
  struct Case {
    float zoom;
    bool in;
    std::optional<float> next;
  } cases[] = {
      {0.98f, true, 1.0f}, {0.995f, true, 1.25f},  {1.0f, true, 1.25f},  {32.0f, true, std::nullopt},
      {64.0f, true, {}},   {1.0f, false, 0.75f},   {0.1f, false, {}},    {0.08f, false, {}},
      {40.0f, false, 32},  {1.005f, false, 0.75f}, {0.11f, false, 0.1f},
  };
  for (const Case& c : cases) EXPECT_EQ(zoom_step(c.zoom, c.in), c.next) << c.zoom << (c.in ? " in" : " out");
}

TEST(PageLayout, ZoomStaysInRange) {
  EXPECT_EQ(clamp_zoom(0.01f), kMinZoom);
  EXPECT_EQ(clamp_zoom(100), kMaxZoom);
  EXPECT_EQ(clamp_zoom(std::numeric_limits<float>::infinity()), kMaxZoom);
  // Ordered comparisons with NaN are false, so a plain min and max clamp could let it through into
  // the layout. It has to land on a real zoom.
  EXPECT_EQ(clamp_zoom(std::nanf("")), kMinZoom);
  EXPECT_EQ(clamp_zoom(4), 4);
}

// The anchor holds the page, the point as a fraction of that page, and the point relative to the
// origin (10, 10) passed in: x 200 is halfway across 100 to 300 and 190 from the origin. In the
// gap both pages are 7 away and the earlier one wins. A point 14 from a page still finds it, one
// 15 away does not, and fractions are held within 0 to 1.
TEST(PageLayout, AnchorTakesTheFirstPageNearThePoint) {
  const std::vector<PageOnScreen> pages = {{3, {100, 50, 300, 250}}, {4, {100, 264, 300, 464}}};
  struct Case {
    float x, y;
    std::optional<ZoomAnchor> anchor;
  } cases[] = {
      {200, 150, ZoomAnchor{3, 0.5f, 0.5f, 190, 140}},
      // In the gap below page 3: still page 3, at its bottom.
      {200, 257, ZoomAnchor{3, 0.5f, 1, 190, 247}},
      {86, 50, ZoomAnchor{3, 0, 0, 76, 40}},
      {85, 50, std::nullopt},
      {200, 480, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(anchor_at(pages, c.x, c.y, 10, 10), c.anchor) << c.x << "," << c.y;
}

// A key is the zoom times 65536, so 1.5 gives 98304. Converting a negative number, NaN or infinity
// straight to an unsigned integer is undefined in C++, which is why these inputs have fixed
// results.
TEST(PageLayout, ScaleKeysAreSixteenDotSixteen) {
  EXPECT_EQ(zoom_to_key(1), 65536u);
  EXPECT_EQ(zoom_to_key(1.5f), 98304u);
  EXPECT_EQ(zoom_to_key(0), 0u);
  EXPECT_EQ(zoom_to_key(-2), 0u);
  EXPECT_EQ(zoom_to_key(std::nanf("")), 0u);
  EXPECT_EQ(zoom_to_key(std::numeric_limits<float>::infinity()), std::numeric_limits<std::uint64_t>::max());
  EXPECT_FLOAT_EQ(zoom_from_key(zoom_to_key(2.25f)), 2.25f);
}

// The document has 5 pages. TwoUp moves to the first page of the neighbouring row: without a cover
// the rows start at 0, 2 and 4, so 3 goes back to 0. With a cover they start at 0, 1 and 3, so 4
// goes back to 1. From the last row, forward ends on the last page, as 3 to 4 shows.
TEST(PageLayout, TurningPagesByOneOrByRow) {
  struct Case {
    std::uint64_t current;
    bool forward;
    PageLayout layout;
    bool cover;
    std::uint64_t next;
  } cases[] = {
      {0, false, PageLayout::Continuous, false, 0}, {0, true, PageLayout::Single, false, 1},
      {4, true, PageLayout::Single, false, 4},      {2, true, PageLayout::TwoUp, false, 4},
      {3, true, PageLayout::TwoUp, false, 4},       {3, false, PageLayout::TwoUp, false, 0},
      {1, false, PageLayout::TwoUp, false, 0},      {0, true, PageLayout::TwoUp, true, 1},
      {1, true, PageLayout::TwoUp, true, 3},        {2, true, PageLayout::TwoUp, true, 3},
      {4, false, PageLayout::TwoUp, true, 1},       {2, false, PageLayout::TwoUp, true, 0},
      {3, true, PageLayout::TwoUp, true, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(turn_page(c.current, c.forward, c.layout, c.cover, 5), c.next)
        << c.current << (c.forward ? " forward " : " back ") << layout_name(c.layout) << c.cover;
  }
  // With no pages the result must stay 0, since page count minus one would wrap round in unsigned
  // arithmetic.
  EXPECT_EQ(turn_page(0, true, PageLayout::Continuous, false, 0), 0u);
}

TEST(PageLayout, LayoutsByCommandId) {
  EXPECT_EQ(layout_from_command_id("view.layout.continuous"), PageLayout::Continuous);
  EXPECT_EQ(layout_from_command_id("view.layout.two_up"), PageLayout::TwoUp);
  EXPECT_EQ(layout_from_command_id("view.layout.single"), PageLayout::Single);
  // The match is case-sensitive, and an unknown id gives no layout rather than a default one.
  EXPECT_EQ(layout_from_command_id("view.layout.Single"), std::nullopt);
}

}  // namespace
}  // namespace vl::desktop::canvas
