// The pure parts of the zoom and snapshot tools: which pixels are ink and
// the box around them, points under the view's turn, the marquee on a page
// and the zoom moves it leads to.
#include "tools/zoom_snap/zoom_snap.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vl::desktop::zoom_snap {
namespace {

TEST(ZoomSnap, ContentPixelsNeedAlphaAndOneDarkChannel) {
  struct Row {
    std::array<std::uint8_t, 4> rgba;
    bool content;
  };
  // The rows stand in pairs on either side of two limits: 239 against 240 for a colour channel, 16
  // against 17 for alpha. Both conditions must hold, so black at alpha 16 is still paper.
  const Row rows[] = {
      {{250, 250, 250, 255}, false},  // near white is paper
      {{239, 255, 255, 255}, true},   // one channel below 240 is ink
      {{255, 255, 240, 255}, false},  // 240 itself is paper
      {{0, 0, 0, 16}, false},         // nearly transparent is paper
      {{0, 0, 0, 17}, true},         {{255, 255, 255, 255}, false},
  };
  for (const Row& row : rows) {
    // Without the casts the stream would print the bytes as characters.
    EXPECT_EQ(is_content_pixel(row.rgba), row.content)
        << int(row.rgba[0]) << "," << int(row.rgba[1]) << "," << int(row.rgba[2]) << "," << int(row.rgba[3]);
  }
}

// A width x height image of one colour with some pixels set.
std::vector<std::uint8_t> image(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> fill,
                                const std::vector<std::array<std::uint32_t, 2>>& ink = {}) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), fill.begin(), fill.end());
  for (const auto& [x, y] : ink) {
    // Four bytes a pixel, row by row: the point {10, 20} in an image 100 wide starts at (20 * 100
    // + 10) * 4 = 8040. Nothing checks the bounds, so ink points must lie inside the image.
    const std::size_t at = (std::size_t{y} * width + x) * 4;
    pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
    // Ink is made opaque as well as black, so it counts as content even over a transparent fill.
    pixels[at + 3] = 255;
  }
  return pixels;
}

TEST(ZoomSnap, ContentBoxSpansTheInkAndIsNoneWithout) {
  constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
  struct Row {
    std::string name;
    std::uint32_t width, height;
    std::vector<std::uint8_t> pixels;
    std::optional<Fractions> box;
  };
  // The ink at byte 8040 survives the cut of the last byte, so a result of none comes from the
  // buffer's length and not from a lack of ink.
  std::vector<std::uint8_t> short_buffer = image(100, 200, kWhite, {{10, 20}});
  short_buffer.pop_back();
  // Boxes are fractions of the image, with the right and bottom edges one past the last ink pixel:
  // pixel {10, 20} of 100 x 200 gives 10/100, 20/200, 11/100 and 21/200. The "no height" row
  // passes a buffer that does hold ink, so the zero height alone must give none.
  const std::vector<Row> rows = {
      {"white", 100, 200, image(100, 200, kWhite), std::nullopt},
      {"transparent", 100, 200, image(100, 200, {0, 0, 0, 0}), std::nullopt},
      {"one pixel", 100, 200, image(100, 200, kWhite, {{10, 20}}), Fractions{0.1f, 0.1f, 0.11f, 0.105f}},
      {"two corners", 10, 10, image(10, 10, kWhite, {{9, 0}, {0, 9}}), Fractions{0, 0, 1, 1}},
      {"one byte short", 100, 200, short_buffer, std::nullopt},
      {"no width", 0, 200, {}, std::nullopt},
      {"no height", 100, 0, image(100, 1, kWhite, {{1, 0}}), std::nullopt},
  };
  for (const Row& row : rows) {
    const std::optional<Fractions> box = content_box(row.width, row.height, row.pixels);
    ASSERT_EQ(box.has_value(), row.box.has_value()) << row.name;
    if (!box) continue;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((*box)[i], (*row.box)[i]) << row.name << " " << i;
  }
  // The same pixel in whole pixels, before any division by the image's size.
  EXPECT_EQ(ink_box(100, 200, image(100, 200, kWhite, {{10, 20}})), (PixelBox{10, 20, 11, 21}));
}

TEST(ZoomSnap, RotatedFractionsFollowTheViewsTurn) {
  struct Row {
    std::uint16_t rotation;
    std::array<float, 2> point, turned;
  };
  // A quarter turn takes (x, y) to (1 - y, x), so (0.1, 0.2) becomes (0.8, 0.1). A half turn gives
  // (1 - x, 1 - y), and 270 gives (y, 1 - x).
  const Row rows[] = {
      {0, {0.1f, 0.2f}, {0.1f, 0.2f}},   {90, {0.1f, 0.2f}, {0.8f, 0.1f}},  {90, {0.5f, 0.6f}, {0.4f, 0.5f}},
      {180, {0.1f, 0.2f}, {0.9f, 0.8f}}, {180, {0.5f, 0.6f}, {0.5f, 0.4f}}, {270, {0.1f, 0.2f}, {0.2f, 0.9f}},
      {45, {0.1f, 0.2f}, {0.1f, 0.2f}},  // not a quarter turn: as is
  };
  for (const Row& row : rows) {
    const auto [x, y] = rotate_fraction(row.rotation, row.point[0], row.point[1]);
    EXPECT_NEAR(x, row.turned[0], 1e-6) << row.rotation;
    EXPECT_NEAR(y, row.turned[1], 1e-6) << row.rotation;
  }
}

// A failed ASSERT here leaves this helper but not the calling test, so the name is what tells
// which case went wrong. The screen rectangle is in window coordinates, the area in page units
// from the page's top-left.
void expect_near(const std::optional<PageDrag>& got, const std::optional<PageDrag>& want, const std::string& name) {
  ASSERT_EQ(got.has_value(), want.has_value()) << name;
  if (!got) return;
  EXPECT_EQ(got->page, want->page) << name;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got->screen[i], want->screen[i], 1e-3) << name << " screen " << i;
    EXPECT_NEAR(got->area[i], want->area[i], 1e-3) << name << " area " << i;
  }
}

// A Letter page shown at its own size from (100, 50).
const canvas::PagePlacement kPage{{100, 50, 712, 842}, {612, 792}, 0};

TEST(ZoomSnap, TheMarqueeStaysOnItsPageAndEndsInAPageDrag) {
  struct Row {
    std::string name;
    std::array<float, 2> press, end;
    std::optional<canvas::Rect> outline;  // while dragged to end
    std::optional<PageDrag> drag;         // when let go there
  };
  // At its own size one screen unit is one page unit, so the area is the screen rectangle less
  // (100, 50). In "past the edges" the end (900, 30) is held to (712, 50), then the corners are
  // put in order: screen 200, 50, 712, 100 and area 100, 0, 612, 50.
  const std::vector<Row> rows = {
      {"inside",
       {200, 100},
       {300, 160},
       canvas::Rect{200, 100, 300, 160},
       PageDrag{3, {200, 100, 300, 160}, {100, 50, 200, 110}}},
      {"up and left",
       {300, 160},
       {200, 100},
       canvas::Rect{200, 100, 300, 160},
       PageDrag{3, {200, 100, 300, 160}, {100, 50, 200, 110}}},
      {"past the edges",
       {200, 100},
       {900, 30},
       canvas::Rect{200, 50, 712, 100},
       PageDrag{3, {200, 50, 712, 100}, {100, 0, 612, 50}}},
      {"begun off the page", {50, 100}, {300, 160}, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    // Both live across the three calls of one drag (start, move, stop), and each row begins with
    // fresh ones so that no row sees another's drag.
    std::optional<Marquee> state;
    std::optional<PageDrag> pending;
    MarqueePaint paint =
        marquee(state, pending, {.pointer = row.press, .press_origin = row.press, .drag_started = true}, kPage, 3);
    paint = marquee(state, pending, {.pointer = row.end, .press_origin = row.press}, kPage, 3);
    EXPECT_EQ(paint.outline, row.outline) << row.name;
    // The drag is handed over on release, not while the pointer is still moving.
    EXPECT_FALSE(pending) << row.name;
    // Let go with the pointer off the canvas: the last point reached counts.
    marquee(state, pending, {.pointer = std::nullopt, .press_origin = row.press, .drag_stopped = true}, kPage, 3);
    expect_near(pending, row.drag, row.name);
    // The state must be empty after the release, also for a press that began off the page.
    EXPECT_FALSE(state) << row.name;
  }
}

TEST(ZoomSnap, AClickOnThePageIsADragOfNoSize) {
  std::optional<Marquee> state;
  std::optional<PageDrag> pending;
  const MarqueePaint paint =
      marquee(state, pending, {.pointer = std::array<float, 2>{400, 450}, .clicked = true}, kPage, 0);
  EXPECT_TRUE(paint.crosshair);
  // Both corners are the clicked point: (400, 450) less the page's corner (100, 50) is (300, 400)
  // in page units.
  expect_near(pending, PageDrag{0, {400, 450, 400, 450}, {300, 400, 300, 400}}, "click");
  // Emptied by hand, or the first click's drag would still be there for the last check.
  pending.reset();
  // Off the page: nothing, and no crosshair.
  EXPECT_FALSE(
      marquee(state, pending, {.pointer = std::array<float, 2>{20, 450}, .clicked = true}, kPage, 0).crosshair);
  EXPECT_FALSE(pending);
}

TEST(ZoomSnap, MarqueeZoomFillsTheViewportCentredOnTheRectangle) {
  // The 2 is the page's number, not its place in this list, and the anchor below must carry that
  // number.
  const std::vector<canvas::PageOnScreen> on_screen = {{2, {100, 28, 712, 820}}};
  canvas::ViewState view;
  view.zoom = 1;
  // 100 x 50 in 800 x 600: eight times, the rectangle's centre in the middle.
  ASSERT_TRUE(zoom_to_marquee(view, {300, 300, 400, 350}, on_screen, {0, 0, 800, 600}));
  // The tighter side decides: 800 / 100 = 8 against 600 / 50 = 12, times the current zoom of 1.
  EXPECT_FLOAT_EQ(view.zoom, 8);
  EXPECT_EQ(view.fit, canvas::FitMode::None);
  ASSERT_TRUE(view.anchor);
  EXPECT_EQ(view.anchor->page, 2u);
  // The rectangle's centre is (350, 325); less the page's corner (100, 28) that is 250 of 612
  // across and 297 of 792 down. The anchor's dx and dy are the middle of the viewport.
  EXPECT_FLOAT_EQ(view.anchor->u, 250.0f / 612);
  EXPECT_FLOAT_EQ(view.anchor->v, 297.0f / 792);
  EXPECT_FLOAT_EQ(view.anchor->dx, 400);
  EXPECT_FLOAT_EQ(view.anchor->dy, 300);
  // A tiny rectangle stops at the largest zoom; one off the pages does nothing.
  ASSERT_TRUE(zoom_to_marquee(view, {300, 300, 300.5f, 300.5f}, on_screen, {0, 0, 800, 600}));
  // The view is still at zoom 8 here, and half a unit in 600 asks for 1200 times that.
  EXPECT_FLOAT_EQ(view.zoom, canvas::kMaxZoom);
  canvas::ViewState untouched;
  EXPECT_FALSE(zoom_to_marquee(untouched, {0, 0, 50, 20}, on_screen, {0, 0, 800, 600}));
  EXPECT_FLOAT_EQ(untouched.zoom, 1);
  EXPECT_FALSE(untouched.anchor);
}

TEST(ZoomSnap, ZoomToPageBoxRefusesWhatItCannotShow) {
  const std::vector<canvas::PageExtent> pages = {{612, 792}};
  struct Row {
    std::string name;
    std::uint64_t page;
    Fractions box;
    canvas::Rect viewport;
  };
  // A row breaks one condition and keeps the others valid. The box with NaN needs care, since
  // comparisons such as "width <= 0" are false for NaN and would let it through.
  const Row rows[] = {
      {"no such page", 1, {0.1f, 0.1f, 0.2f, 0.2f}, {0, 0, 800, 600}},
      {"no viewport yet", 0, {0.1f, 0.1f, 0.2f, 0.2f}, {0, 0, 0, 0}},
      {"empty box", 0, {0.1f, 0.1f, 0.1f, 0.2f}, {0, 0, 800, 600}},
      {"not a number", 0, {0.1f, 0.1f, std::numeric_limits<float>::quiet_NaN(), 0.2f}, {0, 0, 800, 600}},
  };
  for (const Row& row : rows) {
    canvas::ViewState view;
    EXPECT_FALSE(zoom_to_page_box(view, row.page, row.box, pages, row.viewport)) << row.name;
    // Page is the fit a new view starts with, so this and the missing anchor show that a refusal
    // leaves the view as it was.
    EXPECT_EQ(view.fit, canvas::FitMode::Page) << row.name;
    EXPECT_FALSE(view.anchor) << row.name;
  }
  // A tenth of the page's width and height in 828 x 628 (a gap's room each side).
  canvas::ViewState view;
  ASSERT_TRUE(zoom_to_page_box(view, 0, {0.5f, 0.4f, 0.6f, 0.5f}, pages, {0, 0, 828, 628}));
  // The box is 61.2 x 79.2 points, and the height decides: 600 / 79.2 is about 7.6 against 800 /
  // 61.2 at about 13.1.
  EXPECT_FLOAT_EQ(view.zoom, std::min(800 / (61.2f * canvas::kPointScale), 600 / (79.2f * canvas::kPointScale)));
  ASSERT_TRUE(view.anchor);
  EXPECT_EQ(view.anchor->page, 0u);
  EXPECT_NEAR(view.anchor->u, 0.55f, 1e-6);
  EXPECT_NEAR(view.anchor->v, 0.45f, 1e-6);
  // The middle of the full 828 x 628 viewport: the gaps reduce the zoom but do not move the
  // centre.
  EXPECT_FLOAT_EQ(view.anchor->dx, 414);
  EXPECT_FLOAT_EQ(view.anchor->dy, 314);
  EXPECT_EQ(view.fit, canvas::FitMode::None);
}

}  // namespace
}  // namespace vl::desktop::zoom_snap
