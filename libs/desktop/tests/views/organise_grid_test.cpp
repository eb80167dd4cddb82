#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>
#include <string>

#include "desktop/models/grid_thumbnails.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "shell/test_shell.hpp"
#include "views/organise/grid_layout.hpp"

namespace vl::desktop::organise {
namespace {

TEST(OrganiseGrid, ColumnsRowsAndInsetFollowTheWidth) {
  struct Case {
    float width;
    float cell_width;
    std::uint64_t pages;
    std::uint64_t columns, rows;
    float inset;
  };
  const Case cases[] = {
      {300, 190, 4, 1, 4, 55},  // one column fits
      {500, 190, 4, 2, 2, 60},  // two columns, centred
      {10, 190, 3, 1, 3, -90},  // too narrow still has one column
      {610, 190, 7, 3, 3, 20},  // 7 pages in 3 columns: the last row holds one
      {610, 190, 0, 3, 0, 20},  // no pages, no rows
  };
  for (const Case& c : cases) {
    const GridShape shape = grid_shape(c.width, {c.cell_width, 250}, c.pages);
    EXPECT_EQ(shape.columns, c.columns) << c.width;
    EXPECT_EQ(shape.rows, c.rows) << c.width;
    EXPECT_FLOAT_EQ(shape.inset, c.inset) << c.width;
  }
  // A cell at scale 1 and at the extremes of the scale.
  EXPECT_FLOAT_EQ(cell_size(1).width, 190);
  EXPECT_FLOAT_EQ(cell_size(1).height, 250);
  EXPECT_FLOAT_EQ(cell_size(0.5f).width, 117);
  EXPECT_FLOAT_EQ(cell_size(3).height, 638);
}

TEST(OrganiseGrid, OnlyRowsNearTheVisiblePartAreLaidOut) {
  using Range = std::pair<std::uint64_t, std::uint64_t>;
  EXPECT_EQ(visible_rows(0, 500, 250, 10), (Range{0, 3}));       // rows 0..1 visible, one more below
  EXPECT_EQ(visible_rows(600, 1100, 250, 10), (Range{1, 6}));    // one more each side
  EXPECT_EQ(visible_rows(-80, 100, 250, 10), (Range{0, 2}));     // negative top raised to 0
  EXPECT_EQ(visible_rows(2000, 3000, 250, 10), (Range{7, 10}));  // held to the row count
  EXPECT_EQ(visible_rows(0, 500, 0, 10), (Range{0, 0}));         // no height, no rows
}

TEST(OrganiseGrid, CellsAndThumbnailsSitWhereTheGridPutsThem) {
  const GridShape shape = grid_shape(500, cell_size(1), 4);
  EXPECT_EQ(cell_rect(3, shape, cell_size(1), {10, 20}), (canvas::Rect{260, 270, 450, 520}));
  // A portrait letter page fills the width of the picture area.
  const canvas::Rect cell{0, 0, 190, 250};
  const canvas::Rect portrait = thumbnail_rect(cell, 612, 792);
  EXPECT_FLOAT_EQ(portrait[2] - portrait[0], 146);
  EXPECT_NEAR(portrait[3] - portrait[1], 146 * 792.0f / 612, 0.01);
  EXPECT_FLOAT_EQ(portrait[1], 16);
  // A tall strip is fitted into the height and centred across.
  const canvas::Rect strip = thumbnail_rect(cell, 100, 1000);
  EXPECT_FLOAT_EQ(strip[3] - strip[1], 194);
  EXPECT_FLOAT_EQ((strip[0] + strip[2]) / 2, 95);
}

TEST(OrganiseGrid, TheInsertionIndexIsTheNearestCellsSide) {
  const std::vector<LaidOutCell> cells = {{0, {0, 0, 100, 100}}, {1, {100, 0, 200, 100}}, {2, {0, 100, 100, 200}}};
  struct Case {
    std::array<float, 2> point;
    std::uint64_t index;
  };
  const Case cases[] = {
      {{20, 50}, 0},    // left half of page 0
      {{80, 50}, 1},    // right half of page 0
      {{150, 50}, 2},   // on page 1's centre: after it
      {{120, 50}, 1},   // left half of page 1
      {{190, 50}, 2},   // right half of page 1
      {{400, 50}, 2},   // far right of the first row: nearest is page 1
      {{150, 180}, 3},  // right of the last cell: after it
      {{100, 100}, 1},  // a shared corner: the first cell recorded wins (page 0, right half)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_at(cells, c.point), c.index) << c.point[0] << "," << c.point[1];
  }
  EXPECT_EQ(page_at({}, {0, 0}), std::nullopt);
}

TEST(OrganiseGrid, TheDropLineStandsAtTheGapOrAfterTheLastCell) {
  const std::vector<LaidOutCell> cells = {{3, {0, 0, 100, 120}}, {4, {100, 0, 200, 120}}};
  const std::optional<DropLine> before_four = drop_line(cells, 4);
  ASSERT_TRUE(before_four);
  EXPECT_FLOAT_EQ(before_four->x, 103);
  EXPECT_FLOAT_EQ(before_four->top, 10);
  EXPECT_FLOAT_EQ(before_four->bottom, 110);
  const std::optional<DropLine> at_end = drop_line(cells, 5);
  ASSERT_TRUE(at_end);
  EXPECT_FLOAT_EQ(at_end->x, 197);
  EXPECT_FALSE(drop_line({}, 0));
}

TEST(OrganiseGrid, TheDropSlotIsTheGapUnderThePointerOnlyWhilePagesAreDragged) {
  const std::vector<LaidOutCell> cells = {{4, {0, 0, 100, 100}}, {5, {100, 0, 200, 100}}};
  using Point = std::optional<std::array<float, 2>>;
  const struct {
    Point pointer;
    bool editable, dragging;
    std::optional<std::uint64_t> slot;
  } cases[] = {
      {std::array{20.0f, 50.0f}, true, true, 4},              // left half of page 4: before it
      {std::array{160.0f, 50.0f}, true, true, 6},             // right half of the last laid-out page: after it
      {std::array{150.0f, 900.0f}, true, true, 6},            // far below: the nearest cell still decides
      {std::array{20.0f, 50.0f}, true, false, std::nullopt},  // nothing dragged
      {std::array{20.0f, 50.0f}, false, true, std::nullopt},  // pages may not change
      {std::nullopt, true, true, std::nullopt},               // pointer not known
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drop_slot(cells, c.pointer, c.editable, c.dragging), c.slot)
        << (c.pointer ? (*c.pointer)[1] : -1) << " editable " << c.editable << " dragging " << c.dragging;
  }
  EXPECT_EQ(drop_slot({}, std::array{20.0f, 50.0f}, true, true), std::nullopt);
}

TEST(OrganiseGrid, ADragNearTheTopOrBottomScrollsTheGridAStepAFrame) {
  const canvas::Rect visible{100, 200, 700, 800};
  const struct {
    std::array<float, 2> pointer;
    float step;
  } cases[] = {
      {{400, 500}, 0},                                      // the middle stays put
      {{400, 241}, 0},                                      // just outside the top band
      {{400, 239}, -12},                                    // inside it: towards the start
      {{400, 150}, -12},                                    // above the grid
      {{400, 759}, 0},                                      // just outside the bottom band
      {{400, 761}, 12},                                     // inside it: towards the end
      {{400, 2000}, 12},                                    // below the grid, over the bar
      {{50, 790}, 0},                                       // beside the grid
      {{701, 790}, 0},                                      // past its right edge
      {{400, std::numeric_limits<float>::quiet_NaN()}, 0},  // no number
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(drag_scroll_step(c.pointer, visible), c.step) << c.pointer[0] << "," << c.pointer[1];
  }
  // A grid lower than the two bands scrolls up rather than fighting itself.
  EXPECT_FLOAT_EQ(drag_scroll_step({400, 230}, {100, 200, 700, 260}), -12);
}

// Gaps drawn headless at two places, the pointer moved and clicked a frame
// at a time: what each gap senses and the line it draws while hovered.
class GapFrames : public shell::Application {
 public:
  static constexpr std::array<std::array<float, 2>, 2> kCentres{{{200, 200}, {400, 200}}};
  static constexpr float kSpan = 150;
  std::array<bool, 2> hovered{};
  std::array<bool, 2> clicked{};
  std::array<std::optional<canvas::Rect>, 2> line;  // the accent drawn outside the circle

  void frame(shell::Context& context) override {
    const shell::Size size = context.window_size();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(size.width, size.height));
    ImGui::Begin("##gaps", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    widgets_.begin_frame(context.input(), size);
    const theme::Palette& palette = theme::palette(false);
    for (std::size_t i = 0; i < kCentres.size(); ++i) {
      ImDrawList& list = *ImGui::GetWindowDrawList();
      const int first = list.VtxBuffer.Size;
      clicked[i] = widgets_.gap_button(std::to_string(i), "Insert here", kCentres[i], kSpan, palette);
      hovered[i] = ImGui::IsItemHovered();
      line[i].reset();
      for (int v = first; v < list.VtxBuffer.Size; ++v) {
        const ImDrawVert& vertex = list.VtxBuffer[v];
        if (vertex.col != theme::packed(palette.accent) || std::abs(vertex.pos.y - kCentres[i][1]) <= 10) continue;
        canvas::Rect& r =
            line[i] ? *line[i] : line[i].emplace(canvas::Rect{vertex.pos.x, vertex.pos.y, vertex.pos.x, vertex.pos.y});
        r = {std::min(r[0], vertex.pos.x), std::min(r[1], vertex.pos.y), std::max(r[2], vertex.pos.x),
             std::max(r[3], vertex.pos.y)};
      }
    }
    ImGui::End();
  }

 private:
  Widgets widgets_;
};

TEST(InsertionGap, OnlyTheSquareAroundTheButtonSensesThePointer) {
  const GapShape shape = gap_shape({200, 200}, GapFrames::kSpan);
  EXPECT_EQ(shape.hit, (canvas::Rect{189, 189, 211, 211}));
  EXPECT_EQ(shape.line, (canvas::Rect{198.5f, 125, 201.5f, 275}));
  EXPECT_FLOAT_EQ(shape.radius, 9);
  EXPECT_FLOAT_EQ(shape.arm, 4);

  shell::TestShell shell;
  GapFrames gaps;
  const struct {
    std::array<float, 2> pointer;
    bool first, second;
  } cases[] = {
      {{200, 200}, true, false},   // on the first button
      {{210, 210}, true, false},   // inside its square, at a corner
      {{212, 200}, false, false},  // 12 right of the point: outside
      {{200, 230}, false, false},  // along the gap's line, but off the square
      {{200, 180}, false, false},  // above it
      {{395, 205}, false, true},   // on the second: each keeps its own state
  };
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.pointer[0]) + "," + std::to_string(c.pointer[1]);
    shell.send({shell::PointerMoved{c.pointer[0], c.pointer[1]}});
    shell.request_repaint();
    shell.pump_until_idle(gaps, 20);
    EXPECT_EQ(gaps.hovered, (std::array{c.first, c.second})) << where;
    for (std::size_t i = 0; i < 2; ++i) {
      const bool hovered = i == 0 ? c.first : c.second;
      ASSERT_EQ(gaps.line[i].has_value(), hovered) << where << " gap " << i;
      // The insertion line: 3 wide, as high as the gap, centred on the point.
      if (hovered) {
        EXPECT_EQ(*gaps.line[i], gap_shape(GapFrames::kCentres[i], GapFrames::kSpan).line) << where;
      }
    }
    bool clicked_first = false, clicked_second = false;
    for (const bool down : {true, false}) {
      shell.send({shell::PointerButtonEvent{c.pointer[0], c.pointer[1], shell::PointerButton::Primary, down, {}}});
      shell.request_repaint();
      shell.pump(gaps);
      clicked_first = clicked_first || gaps.clicked[0];
      clicked_second = clicked_second || gaps.clicked[1];
    }
    shell.request_repaint();
    shell.pump_until_idle(gaps, 20);
    EXPECT_EQ(clicked_first, c.first) << where;
    EXPECT_EQ(clicked_second, c.second) << where;
  }
}

TEST(OrganiseThumbnails, ACellPaintsTheBestImageItHasAndAsksForABetterOne) {
  using S = ThumbnailSource;
  struct Case {
    std::optional<std::uint32_t> cached, grid;
    float wanted;
    bool on_screen, failed;
    ThumbnailChoice choice;
  };
  const Case cases[] = {
      {95, std::nullopt, 100, true, false, {S::Cached, false}},           // cached image good enough
      {85, std::nullopt, 100, true, false, {S::Cached, true}},            // too small: asks
      {85, 90, 100, true, false, {S::Grid, false}},                       // grid image 0.9x is kept
      {85, 160, 100, true, false, {S::Grid, false}},                      // 1.6x too
      {50, 200, 100, true, false, {S::Grid, true}},                       // 2x: painted but asked anew
      {50, std::nullopt, 100, true, false, {S::Cached, true}},            // small cached one stretched meanwhile
      {std::nullopt, std::nullopt, 100, true, true, {S::None, false}},    // a failed page never asks
      {std::nullopt, std::nullopt, 100, false, false, {S::None, false}},  // off screen: no request
      {std::nullopt, 100, 0, true, false, {S::Grid, true}},               // nothing wanted: never acceptable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_thumbnail(c.cached, c.grid, c.wanted, c.on_screen, c.failed), c.choice)
        << c.cached.value_or(0) << " " << c.grid.value_or(0) << " " << c.wanted;
  }
}

TEST(OrganiseThumbnails, OnlyAnswersToTheLastRequestsOfTheRevisionAreKept) {
  GridThumbnails images;
  const std::vector<GridWish> wishes = {{0, 0.5f}, {1, 0.5f}};
  const std::vector<render::raster::RenderRequest> asked = images.wanted(wishes, 7);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(images.pending(), 2u);
  EXPECT_EQ(asked[1].page, 1u);
  EXPECT_EQ(asked[1].tag, 7u);
  EXPECT_TRUE(images.wants(asked[0]));
  render::raster::RenderRequest other_scale = asked[0];
  other_scale.scale = 0.25f;
  EXPECT_FALSE(images.wants(other_scale));
  images.store(0, {11, 100, 130});
  EXPECT_FALSE(images.wants(asked[0]));  // answered
  EXPECT_EQ(images.pending(), 1u);
  ASSERT_NE(images.find(0), nullptr);
  EXPECT_EQ(images.find(0)->width, 100u);
  images.store(0, {12, 110, 140});
  EXPECT_EQ(images.take_retired(), std::vector<std::uint64_t>{11});
  // A new revision drops what was rendered of the old one.
  (void)images.wanted(wishes, 8);
  EXPECT_EQ(images.find(0), nullptr);
  EXPECT_EQ(images.take_retired(), std::vector<std::uint64_t>{12});
  EXPECT_FALSE(images.wants(asked[1]));
}

TEST(OrganiseThumbnails, PastTheLimitTheFarthestImagesGo) {
  GridThumbnails images;
  for (std::uint64_t page = 0; page < kGridThumbnailLimit; ++page) images.store(page, {page + 1, 10, 10});
  EXPECT_TRUE(images.take_retired().empty());
  images.store(kGridThumbnailLimit + 50, {999, 10, 10});  // far above: page 0 goes
  EXPECT_EQ(images.size(), kGridThumbnailLimit);
  EXPECT_EQ(images.find(0), nullptr);
  EXPECT_EQ(images.take_retired(), std::vector<std::uint64_t>{1});
  images.store(0, {1000, 10, 10});  // back at the bottom: the top end goes
  EXPECT_EQ(images.find(kGridThumbnailLimit + 50), nullptr);
}

}  // namespace
}  // namespace vl::desktop::organise
