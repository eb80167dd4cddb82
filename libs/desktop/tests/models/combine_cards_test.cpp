#include "desktop/models/combine_cards.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vl::desktop::combine_grid {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(CombineCards, CardsAndColumnsFollowTheZoomScale) {
  EXPECT_EQ(thumb_size(1), (Size{132, 172}));
  EXPECT_EQ(thumb_size(kNaN), (Size{132, 172}));
  EXPECT_EQ(thumb_size(0.1f), thumb_size(0.6f));
  EXPECT_EQ(thumb_size(9), (Size{264, 344}));
  EXPECT_EQ(cell_size(1), (Size{184, 262}));

  struct Case {
    float width, cell;
    std::size_t columns;
  };
  const Case cases[] = {
      {100, 184, 1},           // narrower than one cell
      {0, 184, 1},             // no room at all
      {16 + 3 * 184, 184, 3},  // exactly three cells and the margin
      {15 + 3 * 184, 184, 2},  // a point short of three
      {16 + 3 * 184 + 183, 184, 3},
      {kNaN, 184, 1},
      {1000, 0, 1},  // a cell of no width
  };
  for (const Case& c : cases) EXPECT_EQ(columns_for_width(c.width, c.cell), c.columns) << c.width;

  // Cells run left to right, then down.
  EXPECT_EQ(card_rect(10, 20, 4, 3, {100, 200}), (canvas::Rect{110, 220, 210, 420}));
  EXPECT_EQ(page_caption(0), "Page 1");
}

TEST(CombineCards, TextureSidesAreWholeMultiplesOfSixteen) {
  const std::pair<float, std::uint32_t> cases[] = {
      {0, 16}, {-5, 16}, {1, 16}, {15.2f, 16}, {16, 16}, {16.01f, 32}, {17, 32}, {768, 768}, {kNaN, 16},
  };
  for (const auto& [pixels, side] : cases) EXPECT_EQ(texture_side(pixels), side) << pixels;
}

TEST(CombineCards, ZoomStepsSnapToTheNearestStep) {
  struct Case {
    float scale, larger, smaller;
  };
  const Case cases[] = {
      {1.0f, 1.25f, 0.8f},   {2.0f, 2.0f, 1.75f},   {0.6f, 0.8f, 0.6f}, {0.61f, 0.8f, 0.6f},
      {1.2505f, 1.5f, 1.0f}, {0.8005f, 1.0f, 0.6f}, {5.0f, 2.0f, 2.0f}, {0.1f, 0.6f, 0.6f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(step_thumb_scale(c.scale, true), c.larger) << c.scale;
    EXPECT_EQ(step_thumb_scale(c.scale, false), c.smaller) << c.scale;
  }
}

TEST(CombineCards, TheSizeKeysStepResetOrDoNothing) {
  struct Case {
    const char* what;
    ZoomKeys keys;
    float current;
    std::optional<float> asked;
  };
  const Case cases[] = {
      {"Ctrl and + or =", {.command = true, .larger = true}, 1.0f, 1.25f},
      {"Ctrl and -", {.command = true, .smaller = true}, 1.0f, 0.8f},
      {"Ctrl and 0", {.command = true, .reset = true}, 1.75f, 1.0f},
      {"0 wins over the others", {.command = true, .larger = true, .smaller = true, .reset = true}, 0.6f, 1.0f},
      {"larger and smaller at once", {.command = true, .larger = true, .smaller = true}, 1.0f, std::nullopt},
      {"no key", {.command = true}, 1.0f, std::nullopt},
      {"without Ctrl", {.larger = true}, 1.0f, std::nullopt},
      {"a text field has the keyboard", {.command = true, .larger = true, .typing = true}, 1.0f, std::nullopt},
      {"a popup is open", {.command = true, .reset = true, .popup = true}, 1.5f, std::nullopt},
      {"at the largest size", {.command = true, .larger = true}, 2.0f, 2.0f},
      {"at the smallest size", {.command = true, .smaller = true}, 0.6f, 0.6f},
      {"between steps", {.command = true, .larger = true}, 1.1f, 1.25f},
  };
  for (const Case& c : cases) EXPECT_EQ(zoom_shortcut(c.keys, c.current), c.asked) << c.what;
}

// File 0 as a card, file 1 expanded to two page cards, file 2 as a card.
const std::vector<GridCard> kMixed = {FileCard{0}, PageCard{0, 4, 2, 1}, PageCard{1, 7, 2, 1}, FileCard{2}};

TEST(CombineCards, DropsOnACardPickTheFileSlotBeforeOrAfterItsFile) {
  struct Case {
    std::size_t index, slot;
  };
  const Case cases[] = {
      {0, 0},  // before the first file
      {1, 1},  // the first page of an expanded file: before it
      {2, 2},  // its second page of two: after it
      {3, 2},  // the last file card
      {4, 3},  // past the last card: the end
  };
  for (const Case& c : cases) EXPECT_EQ(drop_slot(kMixed, c.index, 3), c.slot) << c.index;

  const std::vector<GridCard> four = {PageCard{0, 0, 4, 0}, PageCard{1, 1, 4, 0}, PageCard{2, 2, 4, 0},
                                      PageCard{3, 3, 4, 0}};
  EXPECT_EQ(drop_slot(four, 1, 1), 0u);  // position 1 of 4: before
  EXPECT_EQ(drop_slot(four, 2, 1), 1u);  // position 2 of 4: after
  EXPECT_EQ(drop_slot({}, 0, 0), 0u);
}

TEST(CombineCards, SlotsCountThePagesOfTheCardsBefore) {
  const std::vector<std::optional<std::uint64_t>> pages = {5, 2, std::nullopt};
  // A file card gives its pages, a page card 1, an unknown file 1.
  EXPECT_EQ(slot_table(kMixed, pages), (std::vector<std::uint64_t>{0, 5, 6, 7, 8}));
  EXPECT_EQ(slot_table({}, pages), (std::vector<std::uint64_t>{0}));
}

TEST(CombineCards, TheNearestCardAndTheSideOfItsCentrePlaceTheInsertion) {
  const std::vector<std::pair<std::size_t, canvas::Rect>> drawn = {{4, {0, 0, 100, 100}}, {5, {120, 0, 220, 100}}};
  struct Case {
    float x, y;
    std::size_t index;
  };
  const Case cases[] = {
      {10, 50, 4},    // left half of card 4
      {60, 50, 5},    // right half of card 4
      {108, 50, 5},   // in the gap, nearer card 4: after it
      {113, 50, 5},   // in the gap, nearer card 5: before it
      {500, 900, 6},  // far right and below: after the last
  };
  for (const Case& c : cases) EXPECT_EQ(insertion_index(drawn, c.x, c.y), c.index) << c.x;
  EXPECT_FALSE(insertion_index({}, 0, 0));
}

// A grid of 40 file cards at scale 1 in an area 800 wide and 600 high at
// the top of the screen, scrolled by `scroll`; the drawn cards are those
// of the rows in view.
struct Grid {
  std::vector<GridCard> cards;
  std::vector<std::uint64_t> keys;
  std::vector<std::optional<std::size_t>> firsts;
  std::vector<std::pair<std::size_t, canvas::Rect>> drawn;
  canvas::Rect area{0, 0, 800, 600};

  Grid(std::size_t count, float scale, float scroll) {
    for (std::size_t i = 0; i < count; ++i) {
      cards.push_back(FileCard{i});
      keys.push_back(100 + i);
      firsts.push_back(i);
    }
    const Size cell = cell_size(scale);
    const std::size_t columns = columns_for_width(area[2], cell.width);
    for (std::size_t i = 0; i < count; ++i) {
      const canvas::Rect rect = card_rect(0, kGridTop - scroll, i, columns, cell);
      if (rect[3] > area[1] - cell.height && rect[1] < area[3] + cell.height) drawn.push_back({i, rect});
    }
  }
  AnchorInputs inputs(std::optional<std::array<float, 2>> pointer, double now) const {
    return {drawn, cards, keys, firsts, area, pointer, now};
  }
  // The card's top on screen at `scale` scrolled by `scroll`.
  float top_of(std::size_t card, float scale, float scroll) const {
    const Size cell = cell_size(scale);
    const std::size_t columns = columns_for_width(area[2], cell.width);
    return kGridTop + static_cast<float>(card / columns) * cell.height - scroll;
  }
};

TEST(CombineCards, ZoomingKeepsTheCardUnderThePointerInPlace) {
  // Four columns at scale 1: the third card of the second row is card 6.
  const float scroll = 200;
  const Grid grid(40, 1, scroll);
  const canvas::Rect six =
      std::find_if(grid.drawn.begin(), grid.drawn.end(), [](auto& d) { return d.first == 6; })->second;
  std::optional<ZoomAnchor> stored;
  const std::optional<AnchorChoice> anchor = pick_anchor(grid.inputs(std::array{six[0] + 5, six[1] + 5}, 10), stored);
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->card, 6u);
  for (const float scale : {1.25f, 0.6f, 2.0f}) {
    const float after = anchor_scroll(*anchor, grid.cards.size(), scale, 800, 600);
    EXPECT_FLOAT_EQ(grid.top_of(6, scale, after), six[1]) << scale;
  }
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->file_key, 106u);
  EXPECT_EQ(stored->time, 10);

  // A pointer exactly on a card's bottom edge counts as over it (the card
  // below shares that edge but comes later).
  std::optional<ZoomAnchor> edge;
  EXPECT_EQ(pick_anchor(grid.inputs(std::array{six[0] + 5, six[3]}, 10), edge)->card, 6u);
}

TEST(CombineCards, ZoomingNearTheEndOrTheTopStaysInsideTheContent) {
  // Six cards in two rows: no zoom scrolls past the last row or above 0.
  const Grid few(6, 1, 0);
  std::optional<ZoomAnchor> stored;
  const std::optional<AnchorChoice> last =
      pick_anchor(few.inputs(std::array{few.drawn[5].second[0] + 1, few.drawn[5].second[1] + 1}, 0), stored);
  ASSERT_TRUE(last);
  EXPECT_EQ(anchor_scroll(*last, 6, 0.6f, 800, 600), 0);
  const Grid many(40, 1, 0);
  const AnchorChoice end{39, 0};
  const Size cell = cell_size(2);
  const float content =
      kGridTop + std::ceil(40.0f / static_cast<float>(columns_for_width(800, cell.width))) * cell.height;
  EXPECT_FLOAT_EQ(anchor_scroll(end, 40, 2, 800, 600), content - 600);
}

TEST(CombineCards, WithoutACardUnderThePointerTheFirstVisibleCardIsTheAnchor) {
  const Grid grid(40, 1, 300);  // row 1 spans 274 to 536 of the content: on screen from -26
  std::optional<ZoomAnchor> stored;
  // In the gap below the cards' right edge (4 × 184 = 736 < 790).
  const std::optional<AnchorChoice> gap = pick_anchor(grid.inputs(std::array{790.0f, 100.0f}, 0), stored);
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->card, 4u);  // the first card whose bottom lies below the top
  EXPECT_LT(gap->offset, 0);
  std::optional<ZoomAnchor> none;
  EXPECT_FALSE(pick_anchor(Grid(0, 1, 0).inputs(std::nullopt, 0), none));
}

TEST(CombineCards, AnAnchorLastsHalfASecondAcrossSteps) {
  const Grid grid(40, 1, 300);
  const auto over = [&](std::size_t card) {
    const auto& rect =
        std::find_if(grid.drawn.begin(), grid.drawn.end(), [&](auto& d) { return d.first == card; })->second;
    return std::array{rect[0] + 3, rect[1] + 3};
  };
  std::optional<ZoomAnchor> stored;
  EXPECT_EQ(pick_anchor(grid.inputs(over(6), 1.0), stored)->card, 6u);
  // Steps 0.3 s apart keep card 6 although the pointer moves on.
  EXPECT_EQ(pick_anchor(grid.inputs(over(9), 1.3), stored)->card, 6u);
  EXPECT_EQ(pick_anchor(grid.inputs(over(10), 1.6), stored)->card, 6u);
  // 0.6 s after the last step a new anchor is taken.
  EXPECT_EQ(pick_anchor(grid.inputs(over(9), 2.2), stored)->card, 9u);

  // Cards gone since: the stored position past the last card gives the last.
  stored = ZoomAnchor{102, 30, 10, 5.0};
  const Grid shorter(5, 1, 0);
  const std::optional<AnchorChoice> clamped = pick_anchor(shorter.inputs(std::nullopt, 5.1), stored);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->card, 4u);
  EXPECT_EQ(clamped->offset, 10);
  // A file no longer in the list does not anchor.
  stored = ZoomAnchor{999, 0, 10, 5.0};
  EXPECT_EQ(pick_anchor(shorter.inputs(std::nullopt, 5.1), stored)->card, 0u);
}

TEST(CombineCards, ThePreviewStepsInsideTheFilesPages) {
  struct Case {
    std::size_t position, count;
    bool previous, next;
    std::size_t back, forward;
  };
  const Case cases[] = {
      {0, 1, false, false, 0, 0},                             // one page: both buttons off
      {0, 3, false, true, 0, 1},                              // first page
      {1, 3, true, true, 0, 2},   {2, 3, true, false, 1, 2},  // last page
      {7, 3, true, false, 1, 2},                              // past the end after pages went
  };
  for (const Case& c : cases) {
    const PreviewNav nav = preview_nav(c.position, c.count);
    EXPECT_EQ(nav.previous, c.previous) << c.position;
    EXPECT_EQ(nav.next, c.next) << c.position;
    EXPECT_EQ(preview_step(c.position, c.count, -1), c.back) << c.position;
    EXPECT_EQ(preview_step(c.position, c.count, +1), c.forward) << c.position;
  }
  EXPECT_EQ(preview_step(0, 0, 1), 0u);
}

// One unit a byte, so the widths are easy to reckon ("…" is three bytes).
float bytes_wide(std::string_view text) { return static_cast<float>(text.size()); }

TEST(CombineCards, LongNamesKeepTheirStartAndShortExtensions) {
  struct Case {
    std::string_view name;
    float width;
    std::string shown;
  };
  const Case cases[] = {
      {"short.pdf", 20, "short.pdf"},                                     // fits whole
      {"report.final.pdf", 12, "repor\u2026.pdf"},                        // the last dot's ".pdf" stays
      {"archive.backup2024", 12, "archive.b\u2026"},                      // ".backup2024" is no extension
      {".hiddenfile", 8, ".hidd\u2026"},                                  // a leading dot is no extension
      {"report.final.pdf", 3, "\u2026.pdf"},                              // nothing of the stem fits
      {"\u00e9t\u00e9\u00e9t\u00e9.pdf", 12, "\u00e9t\u00e9\u2026.pdf"},  // cut between characters
  };
  for (const Case& c : cases) EXPECT_EQ(elide_name(c.name, c.width, bytes_wide), c.shown) << c.name;
}

TEST(CombineCards, UnusablePageSizesAreLetterPages) {
  const std::pair<Size, Size> cases[] = {
      {{595, 842}, {595, 842}}, {{0, 842}, {612, 792}},           {{kNaN, 842}, {612, 792}},
      {{-5, 10}, {612, 792}},   {{1e30f * 1e30f, 1}, {612, 792}},
  };
  for (const auto& [given, used] : cases) EXPECT_EQ(card_page_size(given.width, given.height), used);
  // A wide page fills the box's width, a tall one its height.
  EXPECT_EQ(fit_into({200, 100}, {132, 172}), (Size{132, 66}));
  EXPECT_EQ(fit_into({100, 400}, {132, 172}), (Size{43, 172}));
}

TEST(CombineCards, ThePreviewPageIsCentredAndRenderedWithinTheTextureLimit) {
  // A letter page in a 1000 × 600 frame: 584 high after the 8 px, centred.
  const canvas::Rect image = preview_image_rect({0, 0, 1000, 600}, {612, 792});
  EXPECT_FLOAT_EQ(image[3] - image[1], 592);
  EXPECT_FLOAT_EQ((image[0] + image[2]) / 2, 500);
  EXPECT_FLOAT_EQ((image[1] + image[3]) / 2, 300);
  // An unknown page takes the whole frame and gets no render.
  EXPECT_EQ(preview_image_rect({0, 0, 100, 50}, {0, 0}), (canvas::Rect{0, 0, 100, 50}));
  EXPECT_FALSE(preview_scale({0, 0, 100, 50}, {0, 0}, 1, 2048));
  // At 2 pixels a point the image is drawn at its on-screen pixels...
  const std::optional<float> sharp = preview_scale(image, {612, 792}, 2, 2048);
  ASSERT_TRUE(sharp);
  EXPECT_NEAR(*sharp * 792, 2 * 592, 0.01);
  // ...but a very large page stops at the longest texture side.
  const canvas::Rect poster = preview_image_rect({0, 0, 3000, 3000}, {100, 100});
  const std::optional<float> capped = preview_scale(poster, {100, 100}, 2, 2048);
  ASSERT_TRUE(capped);
  EXPECT_FLOAT_EQ(*capped * 100, 2048);
}

}  // namespace
}  // namespace vl::desktop::combine_grid
