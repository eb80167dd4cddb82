// One canvas frame without a window: fit, scrolling, pages on screen,
// the current page, tiles at high zoom and zooming about a point.
#include "desktop/canvas/canvas_frame.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::canvas {
namespace {

constexpr Rect kCanvas = {0, 40, 1440, 920};
const std::vector<PageExtent> kPages(14, PageExtent{612, 792});

std::vector<std::uint64_t> pages_of(const FramePlan& plan) {
  std::vector<std::uint64_t> pages;
  for (const PageOnScreen& entry : plan.on_screen) pages.push_back(entry.page);
  return pages;
}

TEST(CanvasFrame, FitPageShowsTheFirstPageWhole) {
  ViewState view;
  const FramePlan plan = plan_frame(view, kPages, kCanvas, 1, PageImages{});
  EXPECT_NEAR(view.zoom, (880 - 56) / (792 * 4.0f / 3), 1e-5);
  ASSERT_FALSE(plan.on_screen.empty());
  EXPECT_EQ(plan.on_screen.front().page, 0u);
  const Rect& rect = plan.on_screen.front().rect;
  EXPECT_FLOAT_EQ(rect[1], 40 + 28);
  EXPECT_NEAR(rect[3] - rect[1], 824, 1e-3);
  EXPECT_EQ(view.current_page, 0u);
  // Whole images at the render scale, nothing tiled.
  for (const RenderWish& wish : plan.wishes) {
    EXPECT_FALSE(wish.tile);
    EXPECT_EQ(wish.scale_key, plan.scale_key);
  }
  EXPECT_FLOAT_EQ(plan.content_height, 28 + 14 * 824.0f + 13 * 14 + 28);
}

TEST(CanvasFrame, ScrollRequestsMoveTheCurrentPage) {
  struct Case {
    PageLayout layout;
    std::uint64_t page;
    float fraction;
    std::vector<std::uint64_t> on_screen;
    std::uint64_t current;
  } cases[] = {
      // The next page's top shows below the gap.
      {PageLayout::Continuous, 5, 0, {5, 6}, 5},
      {PageLayout::Continuous, 5, 0.9f, {5, 6}, 6},
      // The last page cannot come to the top: the view stops at the end.
      {PageLayout::Continuous, 13, 0, {12, 13}, 13},
      {PageLayout::Single, 5, 0, {5}, 5},
  };
  for (const Case& c : cases) {
    ViewState view;
    view.layout = c.layout;
    if (c.layout == PageLayout::Single) view.current_page = c.page;
    view.scroll_request = ScrollRequest{c.page, c.fraction};
    const FramePlan plan = plan_frame(view, kPages, kCanvas, 1, PageImages{});
    EXPECT_EQ(pages_of(plan), c.on_screen) << c.page << " " << c.fraction;
    EXPECT_EQ(view.current_page, c.current) << c.page << " " << c.fraction;
    EXPECT_FALSE(view.scroll_request);
  }
}

// How far down the content at the canvas's top lies, as a fraction of the
// page there (of the page with its margins in Single).
float fraction_at_top(const FramePlan& plan, std::uint64_t page, const Rect& canvas, bool single) {
  for (const PageOnScreen& entry : plan.on_screen) {
    if (entry.page != page) continue;
    const Rect& r = entry.rect;
    if (single) return (canvas[1] - (r[1] - kTopMargin)) / (r[3] - r[1] + 2 * kTopMargin);
    return (canvas[1] - r[1]) / (r[3] - r[1]);
  }
  return -1;
}

// A fit follows the canvas as a side panel opens or closes, or the window
// is resized, and the place at the canvas's top stays there.
TEST(CanvasFrame, AFitKeepsThePlaceAtTheTopWhenTheCanvasChanges) {
  constexpr Rect kNarrow = {300, 40, 1100, 920};
  constexpr Rect kLow = {0, 40, 1440, 600};
  constexpr Rect kNarrowLow = {300, 40, 1100, 600};
  const struct {
    const char* what;
    PageLayout layout;
    FitMode fit;
    Rect before, after;
    std::uint64_t page;
    float fraction;
  } cases[] = {
      {"a panel opens", PageLayout::Continuous, FitMode::Width, kCanvas, kNarrow, 8, 0},
      {"a panel closes", PageLayout::Continuous, FitMode::Width, kNarrow, kCanvas, 8, 0.3f},
      {"two pages a row", PageLayout::TwoUp, FitMode::Width, kCanvas, kNarrow, 8, 0.4f},
      {"a lower window", PageLayout::Continuous, FitMode::Page, kCanvas, kLow, 5, 0.25f},
      {"one page at a time", PageLayout::Single, FitMode::Width, kNarrowLow, kLow, 8, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool single = c.layout == PageLayout::Single;
    ViewState view;
    view.layout = c.layout;
    view.fit = c.fit;
    view.current_page = c.page;
    view.scroll_request = ScrollRequest{c.page, c.fraction};
    const FramePlan before = plan_frame(view, kPages, c.before, 1, PageImages{});
    ASSERT_NEAR(fraction_at_top(before, c.page, c.before, single), c.fraction, 1e-3);
    const float zoom = view.zoom;
    const FramePlan after = plan_frame(view, kPages, c.after, 1, PageImages{});
    EXPECT_NE(view.zoom, zoom);
    EXPECT_NEAR(fraction_at_top(after, c.page, c.after, single), c.fraction, 1e-3);
  }
  // At the top of the document it stays at the top.
  ViewState view;
  view.fit = FitMode::Width;
  plan_frame(view, kPages, kCanvas, 1, PageImages{});
  const FramePlan narrowed = plan_frame(view, kPages, kNarrow, 1, PageImages{});
  EXPECT_EQ(view.scroll_y, 0);
  EXPECT_FLOAT_EQ(narrowed.on_screen.front().rect[1], kNarrow[1] + kTopMargin);
}

TEST(CanvasFrame, CurrentPageIsTheMostVisibleUnlessItIsWhollyShown) {
  const std::vector<PageExtent> squares(3, PageExtent{300, 300});
  const std::vector<PageExtent> short_then_tall = {{300, 100}, {300, 600}, {300, 600}};
  struct Case {
    const char* what;
    const std::vector<PageExtent>& pages;
    float zoom;
    std::uint64_t current;
    float scroll;
    std::uint64_t expected;
  };
  const Case cases[] = {
      // Each half on screen, the gap centred in the viewport.
      {"equally visible pages keep the earlier one", squares, 3, 2, 28 + 1200 + 7 - 440, 0},
      // Page 0 is 133 points tall and wholly shown; page 1 shows more.
      {"a wholly shown current page stays", short_then_tall, 1, 0, 0, 0},
      {"else the most visible page wins", short_then_tall, 1, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewState view;
    view.fit = FitMode::None;
    view.zoom = c.zoom;
    view.current_page = c.current;
    view.scroll_dy = c.scroll;
    plan_frame(view, c.pages, kCanvas, 1, PageImages{});
    EXPECT_EQ(view.current_page, c.expected);
  }
}

TEST(CanvasFrame, HighZoomWishesTilesOfTheVisiblePart) {
  ViewState view;
  view.fit = FitMode::None;
  view.zoom = 4;
  const FramePlan plan = plan_frame(view, kPages, kCanvas, 1, PageImages{});
  ASSERT_EQ(pages_of(plan), (std::vector<std::uint64_t>{0}));
  ASSERT_FALSE(plan.pages.empty());
  const PageDraw& first = plan.pages.front();
  EXPECT_TRUE(first.whole.too_large);
  // The visible 1440 × 880 points at the page's top-left: 2 × 1 tiles.
  ASSERT_EQ(first.tiles.size(), 2u);
  EXPECT_EQ(first.tiles[1], (TileRect{1024, 0, 1024, 1024}));
  std::size_t tiles = 0;
  for (const RenderWish& wish : plan.wishes) tiles += wish.tile.has_value();
  EXPECT_EQ(tiles, 2u);
}

TEST(CanvasFrame, TallPageOnADenseScreenGetsAReducedImageAndVisibleTiles) {
  // 2000 points high at 300 % on a screen of 2 pixels a point.
  const std::vector<PageExtent> pages = {{1000, 2000}};
  ViewState view;
  view.fit = FitMode::None;
  view.zoom = 3;
  const FramePlan plan = plan_frame(view, pages, kCanvas, 2, PageImages{});
  ASSERT_EQ(plan.pages.size(), 1u);
  EXPECT_FLOAT_EQ(plan.scale, 8);
  EXPECT_FLOAT_EQ(plan.pages[0].whole.scale, 2048.0f / 2000);
  // The canvas shows 1440 × 880 points of the page, less the margins:
  // (1440 - 70) × 2 by (880 - 28) × 2 pixels from its top-left corner.
  std::uint32_t right = 0, bottom = 0;
  for (const TileRect& tile : plan.pages[0].tiles) {
    right = std::max(right, tile.x + tile.width);
    bottom = std::max(bottom, tile.y + tile.height);
  }
  EXPECT_EQ(right, 3 * kTileSide);   // covers 2740 pixels
  EXPECT_EQ(bottom, 2 * kTileSide);  // covers 1704 pixels
  EXPECT_EQ(plan.pages[0].tiles.size(), 6u);
  // Scrolled down, new tiles come into view.
  view.scroll_dy = 1000;
  const FramePlan lower = plan_frame(view, pages, kCanvas, 2, PageImages{});
  EXPECT_EQ(lower.pages[0].tiles.front().y, kTileSide);
}

TEST(CanvasFrame, WholeImageWishesKeepASharperImageAndSkipFailedPages) {
  const std::uint64_t reduced = zoom_to_key(2048.0f / 792);
  struct Case {
    std::optional<float> cached_scale;  // of page 0's image
    bool stale;
    bool failed;
    std::optional<std::uint64_t> wished_key;  // page 0's whole-image wish
  } cases[] = {
      {std::nullopt, false, false, reduced},
      {4.0f, false, false, zoom_to_key(4)},  // sharper than the reduced image: stays
      {2.0f, false, false, reduced},
      {4.0f, true, false, reduced},
      {std::nullopt, false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    PageImages images;
    if (c.cached_scale) images.store({0, zoom_to_key(*c.cached_scale), *c.cached_scale, std::nullopt}, {1, 10, 10});
    if (c.stale) images.mark_stale();
    if (c.failed) images.set_error(0, "broken");
    ViewState view;
    view.fit = FitMode::None;
    view.zoom = 4;
    const FramePlan plan = plan_frame(view, kPages, kCanvas, 1, images);
    std::optional<std::uint64_t> wished;
    std::size_t tiles = 0;
    for (const RenderWish& wish : plan.wishes) {
      if (wish.page != 0) continue;
      if (wish.tile) {
        ++tiles;
      } else {
        wished = wish.scale_key;
      }
    }
    EXPECT_EQ(wished, c.wished_key) << c.cached_scale.value_or(0) << c.stale << c.failed;
    EXPECT_EQ(tiles, c.failed ? 0u : 2u);
    EXPECT_EQ(plan.visible.contains(0), true);
  }
}

TEST(CanvasFrame, RotatedPlacementsRoundTrip) {
  for (const std::uint16_t rotation : {0, 90, 180, 270}) {
    const PagePlacement placement{{100, 100, 300, 500}, {400, 200}, rotation};
    for (const auto& [u, v] : {std::array<float, 2>{0, 0}, std::array<float, 2>{0.25f, 0.75f}}) {
      const auto [x, y] = placement.unit_to_screen(u, v);
      const auto back = placement.screen_to_unit(x, y);
      EXPECT_NEAR(back[0], u, 1e-5) << rotation;
      EXPECT_NEAR(back[1], v, 1e-5) << rotation;
    }
  }
  // Turned a quarter clockwise, the page's top-left corner is at the top right.
  const PagePlacement turned{{100, 100, 300, 500}, {400, 200}, 90};
  EXPECT_EQ(turned.unit_to_screen(0, 0), (std::array<float, 2>{300, 100}));
}

TEST(CanvasFrame, ZoomAboutAPointKeepsThePointOnThePage) {
  ViewState view;
  FramePlan plan = plan_frame(view, kPages, kCanvas, 1, PageImages{});
  const std::array<float, 2> point = {700, 500};
  const PageOnScreen before = plan.on_screen.front();
  const float u = (point[0] - before.rect[0]) / (before.rect[2] - before.rect[0]);
  const float v = (point[1] - before.rect[1]) / (before.rect[3] - before.rect[1]);
  zoom_about(view, 4, point, plan.on_screen, kCanvas);
  EXPECT_EQ(view.fit, FitMode::None);
  plan = plan_frame(view, kPages, kCanvas, 1, PageImages{});
  ASSERT_FALSE(plan.on_screen.empty());
  const Rect& after = plan.on_screen.front().rect;
  EXPECT_NEAR(after[0] + u * (after[2] - after[0]), point[0], 1);
  EXPECT_NEAR(after[1] + v * (after[3] - after[1]), point[1], 1);
  EXPECT_FLOAT_EQ(view.zoom, 4);
  // Out of range is held to the limits.
  zoom_about(view, 1000, std::nullopt, plan.on_screen, kCanvas);
  EXPECT_EQ(view.zoom, kMaxZoom);
}

TEST(CanvasFrame, SinglePageEdgesAndWheelTurns) {
  struct Case {
    FitMode fit;
    float scroll;
    bool wheel_turns, at_top, at_bottom;
  } cases[] = {
      {FitMode::Page, 0, true, true, true},  // the whole page fits
      {FitMode::Width, 0, false, true, false},   {FitMode::Width, 15, false, true, false},
      {FitMode::Width, 16, false, false, false}, {FitMode::Width, 1e6f, false, false, true},
  };
  for (const Case& c : cases) {
    ViewState view;
    view.layout = PageLayout::Single;
    view.fit = c.fit;
    view.current_page = 4;
    view.scroll_dy = c.scroll;
    plan_frame(view, kPages, kCanvas, 1, PageImages{});
    ASSERT_TRUE(view.page_edge);
    EXPECT_EQ(view.page_edge->page, 4u);
    EXPECT_EQ(view.wheel_turns_pages, c.wheel_turns) << c.scroll;
    EXPECT_EQ(view.page_edge->at_top, c.at_top) << c.scroll;
    EXPECT_EQ(view.page_edge->at_bottom, c.at_bottom) << c.scroll;
    EXPECT_EQ(view.current_page, 4u);  // never moved by the frame in Single
  }
  ViewState continuous;
  continuous.page_edge = PageEdge{};
  plan_frame(continuous, kPages, kCanvas, 1, PageImages{});
  EXPECT_FALSE(continuous.page_edge);
}

// A destination's point comes to its place in the viewport after the jump
// to its page's top; an axis it leaves out stays where the jump put it.
TEST(CanvasFrame, DestinationsBringTheirPointToTheirOffset) {
  ViewState view;
  view.fit = FitMode::None;
  view.zoom = 2;  // wider and taller than the canvas
  const FramePlan first = plan_frame(view, kPages, kCanvas, 1, PageImages{});
  const float page_width = 612 * 2 * kPointScale, page_height = 792 * 2 * kPointScale;
  // Room to scroll sideways up to 332 points.
  ASSERT_FLOAT_EQ(first.content_width, page_width + 2 * kSideMargin);
  const struct {
    const char* what;
    DestinationView destination;
    float scroll_x;
    float scroll_y;  // from the page's top
  } cases[] = {
      {"both axes", {5, 0.1f, 0.25f, {70, 0}}, kSideMargin + 0.1f * page_width - 70, 0.25f * page_height},
      {"the top only", {5, std::nullopt, 0.5f, {70, 0}}, 0, 0.5f * page_height},
      {"the left only", {5, 0.15f, std::nullopt, {70, 0}}, kSideMargin + 0.15f * page_width - 70, 0},
      {"centred", {5, 0.5f, 0.5f, {720, 440}}, kSideMargin + 0.5f * page_width - 720, 0.5f * page_height - 440},
  };
  for (const auto& c : cases) {
    view.scroll_x = 0;
    view.scroll_request = ScrollRequest{5, 0};
    view.destination = c.destination;
    plan_frame(view, kPages, kCanvas, 1, PageImages{});
    const float page_top = kTopMargin + 5 * (page_height + kPageGap);
    EXPECT_NEAR(view.scroll_x, c.scroll_x, 0.01) << c.what;
    EXPECT_NEAR(view.scroll_y, page_top + c.scroll_y, 0.01) << c.what;
    EXPECT_FALSE(view.destination) << c.what;
  }
}

TEST(CanvasFrame, PagesAScreenAheadAndBehindAreWishedTheWayTheViewMoves) {
  // Fit page in an 880-point canvas: page 5 fills the screen, the top of
  // page 6 shows, pages 4 and 6 are within the painted reach, pages 3 and
  // 7 are one screen away.
  struct Case {
    PageLayout layout;
    std::uint64_t from, to;
    std::vector<std::uint64_t> prefetched;  // in wish order
  } cases[] = {
      {PageLayout::Continuous, 4, 5, {7, 3}}, {PageLayout::Continuous, 6, 5, {3, 7}},
      {PageLayout::Continuous, 5, 5, {7, 3}},  // not moved: forward
      {PageLayout::Single, 4, 5, {6, 4}},     {PageLayout::Single, 6, 5, {4, 6}},
      {PageLayout::Single, 12, 13, {12}},     {PageLayout::Single, 1, 0, {1}},
  };
  for (const Case& c : cases) {
    ViewState view;
    view.layout = c.layout;
    view.current_page = c.from;
    view.scroll_request = ScrollRequest{c.from, 0};
    plan_frame(view, kPages, kCanvas, 1, PageImages{});
    view.current_page = c.to;
    view.scroll_request = ScrollRequest{c.to, 0};
    const FramePlan plan = plan_frame(view, kPages, kCanvas, 1, PageImages{});
    ASSERT_GE(plan.wishes.size(), plan.pages.size());
    std::vector<std::uint64_t> prefetched;
    for (std::size_t index = plan.pages.size(); index < plan.wishes.size(); ++index) {
      const RenderWish& wish = plan.wishes[index];
      EXPECT_EQ(wish.scale_key, plan.scale_key);
      EXPECT_FALSE(wish.tile);
      EXPECT_FALSE(plan.visible.contains(wish.page));
      prefetched.push_back(wish.page);
    }
    EXPECT_EQ(prefetched, c.prefetched) << static_cast<int>(c.layout) << " " << c.from << " to " << c.to;
  }
  // A page that failed is not asked for again ahead.
  PageImages failed;
  failed.set_error(7, "broken");
  ViewState view;
  view.scroll_request = ScrollRequest{5, 0};
  const FramePlan plan = plan_frame(view, kPages, kCanvas, 1, failed);
  for (const RenderWish& wish : plan.wishes) EXPECT_NE(wish.page, 7u);
}

TEST(CanvasFrame, EmptyDocumentHasNothingOnScreen) {
  ViewState view;
  view.current_page = 3;
  const FramePlan plan = plan_frame(view, {}, kCanvas, 1, PageImages{});
  EXPECT_TRUE(plan.on_screen.empty());
  EXPECT_TRUE(plan.wishes.empty());
  EXPECT_EQ(view.current_page, 0u);
}

}  // namespace
}  // namespace vl::desktop::canvas
