// Following a destination on its page: each kind's fit, zoom and point,
// the view's rotation, and coordinates that name no point of the page.
#include "desktop/canvas/destination_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::desktop::canvas {
namespace {

namespace view = render::inspect::view;

// Neither value can be turned into a place or a zoom, and NaN compares false with everything, so a
// plain range check written the wrong way round would let it through.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::array<float, 2> kViewport = {800, 600};

// The rotation stays at its default. A test that turns the page itself must also swap width and
// height, since those are the size as shown while page_box is not turned.
render::inspect::PageGeometry letter() {
  render::inspect::PageGeometry page;
  page.page_box = {0, 0, 612, 792};
  page.width = 612;
  page.height = 792;
  return page;
}

// What one destination should lead to. An empty fit, zoom or view means that the outcome must
// leave it empty too, which differs from FitMode::None, an expected value of its own.
struct Case {
  const char* what;
  render::inspect::DestinationView destination;
  std::optional<FitMode> fit;
  std::optional<float> zoom;
  std::optional<DestinationView> view;
};

void check(const Case& c, const render::inspect::PageGeometry& page, std::uint16_t rotation) {
  // The page number 3 goes in here and must come back in the view; the page written in a case's
  // own view is not compared.
  const DestinationOutcome got = destination_outcome(c.destination, page, 3, rotation, kViewport);
  EXPECT_EQ(got.fit, c.fit) << c.what;
  // Both sides must be present or absent together before either is read; a failure ends this check
  // but not the loop over the cases.
  ASSERT_EQ(got.zoom.has_value(), c.zoom.has_value()) << c.what;
  if (c.zoom) {
    EXPECT_NEAR(*got.zoom, *c.zoom, 1e-4) << c.what;
  }
  ASSERT_EQ(got.view.has_value(), c.view.has_value()) << c.what;
  if (!c.view) return;
  EXPECT_EQ(got.view->page, 3u) << c.what;
  // x and y are optional one by one, since a destination may name only a left or only a top.
  for (const auto& [a, b] : {std::pair{got.view->x, c.view->x}, std::pair{got.view->y, c.view->y}}) {
    ASSERT_EQ(a.has_value(), b.has_value()) << c.what;
    if (a) {
      EXPECT_NEAR(*a, *b, 1e-5) << c.what;
    }
  }
  EXPECT_EQ(got.view->offset, c.view->offset) << c.what;
}

TEST(DestinationView, EachKindSetsItsFitZoomAndPoint) {
  // Where in the viewport the named point should land: at the left with a margin, and at the very
  // top. FitR uses {400, 300} instead, the middle of the 800 by 600 viewport.
  const std::array<float, 2> beside = {kSideMargin, 0};
  const Case cases[] = {
      {"XYZ with a zoom", view::Xyz{100, 692, 2}, FitMode::None, 2.0f,
       DestinationView{3, 100 / 612.0f, 100 / 792.0f, beside}},
      {"XYZ zoom beyond the largest", view::Xyz{std::nullopt, std::nullopt, 100}, FitMode::None, 64.0f, std::nullopt},
      {"XYZ keeping the zoom, top only", view::Xyz{std::nullopt, 396, std::nullopt}, std::nullopt, std::nullopt,
       DestinationView{3, std::nullopt, 0.5f, beside}},
      {"Fit", view::Fit{}, FitMode::Page, std::nullopt, std::nullopt},
      {"FitH", view::FitH{198}, FitMode::Width, std::nullopt, DestinationView{3, std::nullopt, 0.75f, beside}},
      {"FitH without a top", view::FitH{}, FitMode::Width, std::nullopt, std::nullopt},
      {"FitV", view::FitV{306}, FitMode::Height, std::nullopt, DestinationView{3, 0.5f, std::nullopt, beside}},
      // 200 by 200 points into 800 by 600: the height decides.
      {"FitR", view::FitR{100, 300, 300, 500}, FitMode::None, 600 / (200 * kPointScale),
       DestinationView{3, 200 / 612.0f, (792 - 400) / 792.0f, {400, 300}}},
      // Under a point wide: no zoom, but centred all the same.
      {"FitR narrower than a point", view::FitR{100, 300, 100.5f, 500}, std::nullopt, std::nullopt,
       DestinationView{3, 100.25f / 612.0f, (792 - 400) / 792.0f, {400, 300}}},
      {"the page alone", view::PageOnly{}, std::nullopt, std::nullopt, std::nullopt},
  };
  // View points are fractions of the page from its top-left corner, so a top of 198 becomes (792 -
  // 198) / 792 = 0.75. For the first FitR the centre is (200, 400), and 600 / 200 = 3 is less than
  // 800 / 200 = 4, so the height sets the zoom.
  for (const Case& c : cases) check(c, letter(), 0);
}

TEST(DestinationView, ValuesThatNameNoPointAreLeftOut) {
  const std::array<float, 2> beside = {kSideMargin, 0};
  // A bad value drops out alone where the rest still makes sense: a left of -40 goes while the top
  // 396 stays as 0.5, and FitH keeps its fit without a top. FitR needs all four sides, so one bad
  // side drops its zoom and its point.
  const Case cases[] = {
      {"XYZ zoom not a number", view::Xyz{std::nullopt, std::nullopt, kNan}, std::nullopt, std::nullopt, std::nullopt},
      {"XYZ zoom infinite", view::Xyz{std::nullopt, std::nullopt, kInf}, std::nullopt, std::nullopt, std::nullopt},
      {"XYZ zoom negative", view::Xyz{std::nullopt, std::nullopt, -2}, std::nullopt, std::nullopt, std::nullopt},
      {"XYZ zoom 0", view::Xyz{std::nullopt, std::nullopt, 0}, std::nullopt, std::nullopt, std::nullopt},
      {"XYZ left and top not numbers", view::Xyz{kNan, kNan, std::nullopt}, std::nullopt, std::nullopt, std::nullopt},
      {"XYZ left negative, top kept", view::Xyz{-40, 396, std::nullopt}, std::nullopt, std::nullopt,
       DestinationView{3, std::nullopt, 0.5f, beside}},
      {"XYZ top infinite", view::Xyz{306, kInf, std::nullopt}, std::nullopt, std::nullopt,
       DestinationView{3, 0.5f, std::nullopt, beside}},
      {"FitH top negative", view::FitH{-5}, FitMode::Width, std::nullopt, std::nullopt},
      {"FitR with a side not a number", view::FitR{kNan, 300, 300, 500}, std::nullopt, std::nullopt, std::nullopt},
      {"FitR reaching below the page", view::FitR{100, -300, 300, 500}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) check(c, letter(), 0);
}

TEST(DestinationView, PointsTurnWithThePageAndTheView) {
  // The page's top-left corner.
  const Case corner{"XYZ top-left", view::Xyz{0, 792, std::nullopt}, std::nullopt, std::nullopt,
                    DestinationView{3, 0.0f, 0.0f, {kSideMargin, 0}}};
  check(corner, letter(), 0);
  // Turned a quarter clockwise, that corner is the top-right one.
  Case turned = corner;
  // Only x changes: the corner moves from the left end of the top edge to the right end, and y
  // stays 0.
  turned.view->x = 1.0f;
  check(turned, letter(), 90);
  // A page turned by its own /Rotate and the view turned back cancel.
  render::inspect::PageGeometry rotated = letter();
  // 270 and the view's 90 add up to a full turn, so the expected point is the unturned one. Width
  // and height are swapped because the page alone shows on its side.
  rotated.rotation = 270;
  rotated.width = 792;
  rotated.height = 612;
  check(corner, rotated, 90);
  // A box that reaches below 0 holds negative points.
  render::inspect::PageGeometry shifted = letter();
  // Coordinates count from the box's own edges: 0 lies 306 of 612 from the left and 396 of 792
  // from the top, the middle both ways. A negative value is refused only when it falls outside the
  // box.
  shifted.page_box = {-306, -396, 306, 396};
  check({"XYZ in a centred box", view::Xyz{0, 0, std::nullopt}, std::nullopt, std::nullopt,
         DestinationView{3, 0.5f, 0.5f, {kSideMargin, 0}}},
        shifted, 0);
}

TEST(DestinationView, FitRZoomUsesThePageAsTheViewShowsIt) {
  // A rectangle 100 points wide and 300 high on the page: turned a
  // quarter it is 300 wide and 100 high, and the width decides.
  const DestinationOutcome got = destination_outcome(view::FitR{100, 100, 200, 400}, letter(), 0, 90, kViewport);
  ASSERT_TRUE(got.zoom);
  // Turned, 800 / 300 is less than 600 / 100 and is used. Without the turn the height would decide
  // with 600 / 300, so a zoom that ignored the view's rotation would fail here.
  EXPECT_NEAR(*got.zoom, 800 / (300 * kPointScale), 1e-4);
}

}  // namespace
}  // namespace vl::desktop::canvas
