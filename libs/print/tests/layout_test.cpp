/*
 * Checks how pages are arranged on sheets: the scale and position of each page, the order of
 * pages, borders, cut marks, and the settings that are refused. Each test builds settings with one
 * helper and runs the layout over a list of page sizes alone, so no PDF is needed. Page numbers
 * are zero-based indexes into that list. The expected numbers are in points, measured from the
 * sheet's lower left corner, and rest on an 18 point margin on each side and a 6 point gutter
 * between grid cells.
 */
#include "print/layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace vl::print {
namespace {

constexpr Size kLetter{612, 792};
constexpr Paper kLetterPaper{612, 792};
constexpr Paper kA4Paper{595.28, 841.89};

Settings settings_for(std::vector<std::uint64_t> pages, Layout layout, Paper paper = kLetterPaper,
                      Orientation orientation = Orientation::Auto) {
  Settings s;
  s.pages = std::move(pages);
  s.layout = layout;
  s.paper = paper;
  s.orientation = orientation;
  return s;
}

// ASSERT macros cannot be used in a function that returns a value, so a failed layout is recorded
// with EXPECT and an empty list comes back. The error text is only read when the expectation
// fails.
std::vector<Sheet> laid_out(std::span<const Size> sizes, const Settings& settings) {
  auto sheets = layout_sheets(sizes, settings);
  EXPECT_TRUE(sheets.ok()) << sheets.error().fmt();
  return sheets.ok() ? std::move(sheets).value() : std::vector<Sheet>{};
}

// The pages shown on each sheet, in drawing order.
std::vector<std::vector<std::uint64_t>> pages_per_sheet(const std::vector<Sheet>& sheets) {
  std::vector<std::vector<std::uint64_t>> out;
  for (const Sheet& sheet : sheets) {
    out.emplace_back();
    for (const Placement& p : sheet.placements) out.back().push_back(p.page);
  }
  return out;
}

TEST(SheetLayout, RejectsSettingsItCannotLayOut) {
  // Four pages make 0 to 3 the valid indexes, so a selection of 4 and 9 leaves nothing to print.
  const std::vector<Size> sizes(4, kLetter);
  const std::vector<Size> flat = {{0, 792}};
  // 10,000 letter pages at 3000 % need 32 x 32 sheets each: 10,240,000.
  const std::vector<Size> long_document(10'000, kLetter);
  // Each of these posters needs exactly 1024 sheets, which the limit for one poster still allows;
  // only the total over all pages breaks the limit for the whole job.
  std::vector<std::uint64_t> every_page(long_document.size());
  std::iota(every_page.begin(), every_page.end(), 0);
  struct Case {
    const char* what;
    std::vector<Size> sizes;
    Settings settings;
    std::string message;
  };
  // Several rows sit at a numeric edge. NAN compares false with everything, so a plain "not above
  // zero" test must be written to catch it. A grid of 2^32 by 2^32 has a product that wraps to 0
  // in 64 bits. On 72 point paper the margins leave 36 points, while the 15 gutters of 16 columns
  // alone take 90. An overlap of 288 is half of the 576 point printable width.
  const Case cases[] = {
      {"only pages beyond the end", sizes, settings_for({4, 9}, ScaleMode{}), "there are no pages to print"},
      {"paper below an inch", sizes, settings_for({0}, ScaleMode{}, {71.9, 792}), "invalid paper size"},
      {"paper not a number", sizes, settings_for({0}, ScaleMode{}, {612, NAN}), "invalid paper size"},
      {"custom scale of 0%", sizes, settings_for({0}, ScaleMode{ScaleMode::Kind::Custom, 0}),
       "the scale must be more than 0%"},
      {"custom scale not a number", sizes, settings_for({0}, ScaleMode{ScaleMode::Kind::Custom, NAN}),
       "the scale must be more than 0%"},
      {"272 pages per sheet", sizes, settings_for({0}, NUp{16, 17}), "invalid number of pages per sheet"},
      {"an overflowing grid", sizes, settings_for({0}, NUp{1ULL << 32, 1ULL << 32}),
       "invalid number of pages per sheet"},
      {"an empty grid", sizes, settings_for({0}, NUp{0, 4}), "invalid number of pages per sheet"},
      {"16x16 on the smallest paper", sizes, settings_for({0}, NUp{16, 16}, {72, 72}),
       "the page grid does not fit on the paper"},
      {"a flat page in a grid", flat, settings_for({0}, NUp{2, 2}), "invalid page size"},
      {"a poster at 0%", sizes, settings_for({0}, Poster{0, 18, true}), "invalid tile scale or overlap"},
      {"a negative overlap", sizes, settings_for({0}, Poster{200, -1, true}), "invalid tile scale or overlap"},
      {"an overlap of half the tile", sizes, settings_for({0}, Poster{200, 288, true}),
       "the overlap is larger than the tile"},
      {"a poster of 33x33 sheets", sizes, settings_for({0}, Poster{5000, 0, true}),
       "the poster would need more than 1024 sheets"},
      {"a poster beyond any count", sizes, settings_for({0}, Poster{1e300, 0, true}),
       "the poster would need more than 1024 sheets"},
      {"posters of every page of a long document", long_document, settings_for(every_page, Poster{3000, 0, false}),
       "the print job would need more than 10000000 sheets"},
  };
  for (const Case& c : cases) {
    const auto sheets = layout_sheets(c.sizes, c.settings);
    // The error may be read only from a failed result, so an unexpected success ends the test
    // here, before the next line.
    ASSERT_FALSE(sheets.ok()) << c.what;
    EXPECT_EQ(sheets.error().fmt(), c.message) << c.what;
  }
}

TEST(SheetLayout, AcceptsTheSmallestPaperAndTheLargestGrid) {
  const std::vector<Size> sizes(1, kLetter);
  // 72 points is the smallest side accepted, just above the 71.9 refused earlier; likewise 16 x 16
  // is 256 pages, where 272 is too many.
  EXPECT_TRUE(layout_sheets(sizes, settings_for({0}, ScaleMode{}, {72, 72})).ok());
  EXPECT_TRUE(layout_sheets(sizes, settings_for({0}, NUp{16, 16}, {5000, 5000})).ok());
}

TEST(SheetLayout, OnePagePerSheetScalesByMode) {
  const std::vector<Size> sizes = {kLetter, {2000, 1000}, {100, 100}};
  struct Case {
    ScaleMode mode;
    std::uint64_t page;
    double scale;
    double sheet_width;
  };
  // A4's width less both margins is 559.28. Width decides the fit: 559.28 / 612 is about 0.914,
  // while the height would allow 805.89 / 792, about 1.018.
  const double fit_letter = 559.28 / 612;
  // Fit also enlarges, so the 100 point page grows to about 559%, while Shrink takes the smaller
  // of the fit and 100%. For the 2000 x 1000 page on the turned sheet, 805.89 / 2000 is the
  // tighter ratio, not 559.28 / 1000.
  const Case cases[] = {
      {{ScaleMode::Kind::Fit}, 0, fit_letter, 595.28},
      {{ScaleMode::Kind::Actual}, 0, 1, 595.28},
      {{ScaleMode::Kind::Shrink}, 0, fit_letter, 595.28},
      {{ScaleMode::Kind::Shrink}, 2, 1, 595.28},  // small pages stay at 100%
      {{ScaleMode::Kind::Fit}, 2, 559.28 / 100, 595.28},
      {{ScaleMode::Kind::Custom, 50}, 0, 0.5, 595.28},
      // A wide page turns its sheet with Auto.
      {{ScaleMode::Kind::Fit}, 1, (841.89 - 36) / 2000, 841.89},
  };
  for (const Case& c : cases) {
    const auto sheets = laid_out(sizes, settings_for({c.page}, c.mode, kA4Paper));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_DOUBLE_EQ(sheets[0].width, c.sheet_width);
    ASSERT_EQ(sheets[0].placements.size(), 1u);
    EXPECT_NEAR(sheets[0].placements[0].matrix.a, c.scale, 1e-12);
  }
  // The fitted letter page sits at x = 18, centred vertically.
  const auto fitted = laid_out(sizes, settings_for({0}, ScaleMode{}, kA4Paper));
  EXPECT_NEAR(fitted[0].placements[0].matrix.e, 18, 1e-9);
  // The scaled page is about 723.77 high, and half of the remaining 118.12 lies below it.
  EXPECT_NEAR(fitted[0].placements[0].matrix.f, 59.058, 1e-3);
  // The clip is in the page's own unscaled coordinates, so it stays the full letter size although
  // the page is drawn smaller.
  EXPECT_EQ(fitted[0].placements[0].clip, (cos::Rect{0, 0, 612, 792}));
}

TEST(SheetLayout, TwoUpGoesOnLandscapePaper) {
  const std::vector<Size> sizes(2, kLetter);
  const auto sheets = laid_out(sizes, settings_for({0, 1}, NUp::for_pages(2)));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].width, 792);
  EXPECT_EQ(sheets[0].height, 612);
  ASSERT_EQ(sheets[0].placements.size(), 2u);
  // The landscape sheet gives two cells of (792 - 36 - 6) / 2 = 375 by 576. The width ratio 375 /
  // 612 is smaller than 576 / 792, so it sets the scale.
  const double s = 375.0 / 612;
  for (int i = 0; i < 2; ++i) {
    const content::Matrix& m = sheets[0].placements[i].matrix;
    EXPECT_NEAR(m.a, s, 1e-12);  // not rotated: portrait page, portrait cell
    EXPECT_EQ(m.b, 0);
    // The second cell starts after the margin, one cell and the gutter: 18 + 375 + 6 = 399.
    const double cell_x0 = i == 0 ? 18 : 399;
    EXPECT_NEAR(m.e, cell_x0, 1e-9);  // the page fills the cell's width
    EXPECT_NEAR(m.f, 18 + (576 - 792 * s) / 2, 1e-9);
  }
}

TEST(SheetLayout, GridRotatesPagesAgainstTheirCells) {
  // Landscape pages in the portrait cells of 2-up: turned a quarter counter-
  // clockwise, unless nearly square.
  const std::vector<Size> sizes = {{792, 612}, {600, 600.5}, {792, 612}};
  NUp nup = NUp::for_pages(2);
  const auto sheets = laid_out(sizes, settings_for({0, 1}, nup));
  const content::Matrix& turned = sheets[0].placements[0].matrix;
  // A counter-clockwise quarter turn moves the scale out of a and into b (positive) and c
  // (negative).
  EXPECT_EQ(turned.a, 0);
  EXPECT_GT(turned.b, 0);
  EXPECT_LT(turned.c, 0);
  // The turned page's bounding box stays inside its cell.
  const cos::Rect box = turned.transform_rect(sheets[0].placements[0].clip);
  // The turned page fills the cell's full width, from 18 to 393, so rounding alone could cross an
  // edge without the tolerance.
  EXPECT_GE(box.x0, 18 - 1e-9);
  EXPECT_LE(box.x1, 393 + 1e-9);
  EXPECT_EQ(sheets[0].placements[1].matrix.b, 0);
  // Page 2 has the same size as the page turned above, so the flag alone makes the difference.
  nup.auto_rotate = false;
  EXPECT_EQ(laid_out(sizes, settings_for({2}, nup))[0].placements[0].matrix.b, 0);
}

TEST(SheetLayout, FourUpFollowsTheFirstPageAndDrawsBorders) {
  const std::vector<Size> sizes(4, kLetter);
  NUp nup = NUp::for_pages(4);
  nup.border = true;
  const auto sheets = laid_out(sizes, settings_for({0, 1, 2, 3}, nup));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].width, 612);
  ASSERT_EQ(sheets[0].borders.size(), 4u);
  // Cells are 285 x 375; the first (top left) holds page 0.
  const cos::Rect& first = sheets[0].borders[0];
  // The border follows the scaled page, not its cell: the page is 368.82 high in a 375 cell, so
  // its top edge lies 3.09 below the cell's.
  EXPECT_NEAR(first.x0, 18, 1e-9);
  EXPECT_NEAR(first.y1, 792 - 18 - (375 - 792 * (285.0 / 612)) / 2, 1e-9);
}

TEST(SheetLayout, GridOrdersCellsAsAsked) {
  const std::vector<Size> sizes(8, kLetter);
  const auto cell_of = [&](PageOrder order) {
    NUp nup = NUp::for_pages(4);
    nup.order = order;
    // For each cell position (top left, top right, bottom left, bottom
    // right) the page drawn there.
    const auto sheets = laid_out(sizes, settings_for({0, 1, 2, 3}, nup));
    std::vector<std::uint64_t> at(4);
    for (const Placement& p : sheets[0].placements) {
      // The cell is recovered from the page's origin: e is 18 or 309 for the two columns, and f is
      // about 21 or 402 for the rows. Since y grows upwards, the smaller f is the bottom row.
      const bool right = p.matrix.e > 300;
      const bool bottom = p.matrix.f < 396;
      at[(bottom ? 2 : 0) + (right ? 1 : 0)] = p.page;
    }
    return at;
  };
  EXPECT_EQ(cell_of(PageOrder::Horizontal), (std::vector<std::uint64_t>{0, 1, 2, 3}));
  EXPECT_EQ(cell_of(PageOrder::HorizontalReversed), (std::vector<std::uint64_t>{1, 0, 3, 2}));
  EXPECT_EQ(cell_of(PageOrder::Vertical), (std::vector<std::uint64_t>{0, 2, 1, 3}));
  // Columns fill from the right, each from the top down, so page 0 is top right and page 1 below
  // it.
  EXPECT_EQ(cell_of(PageOrder::VerticalReversed), (std::vector<std::uint64_t>{2, 0, 3, 1}));
}

TEST(SheetLayout, CutAndStackDealsEntriesAcrossSheets) {
  const std::vector<Size> sizes(8, kLetter);
  NUp nup = NUp::for_pages(4);
  nup.order = PageOrder::CutAndStack;
  const auto sheets = laid_out(sizes, settings_for({0, 1, 2, 3, 4, 5, 6, 7}, nup));
  // With two sheets, cell k of sheet s holds entry 2k + s. Cutting the stack and piling the cells
  // in order therefore restores 0 to 7.
  EXPECT_EQ(pages_per_sheet(sheets), (std::vector<std::vector<std::uint64_t>>{{0, 2, 4, 6}, {1, 3, 5, 7}}));
  // One vertical and one horizontal gutter, two ticks each, in the middle
  // of the gutter: x = 18 + 285 + 3.
  ASSERT_EQ(sheets[0].marks.size(), 4u);
  // Ticks are 8 long and start at the margin's edge, hence 18 to 26 and 766 to 774. The horizontal
  // gutter's middle is 18 + 375 + 3 = 396.
  EXPECT_EQ(sheets[0].marks[0], (Segment{306, 18, 306, 26}));
  EXPECT_EQ(sheets[0].marks[1], (Segment{306, 766, 306, 774}));
  EXPECT_EQ(sheets[0].marks[2], (Segment{18, 396, 26, 396}));
  EXPECT_EQ(sheets[0].marks[3], (Segment{586, 396, 594, 396}));
}

TEST(SheetLayout, BookletFoldsSlotsOntoSides) {
  struct Case {
    std::uint64_t pages;
    Booklet booklet;
    std::vector<std::vector<std::uint64_t>> sheets;  // pages in left, right order
  };
  // Entries are padded with blanks to a multiple of four, and the two slots of a side add up to
  // the last slot's number. Five pages use 8 slots, so 7, 6 and 5 are blank and leave 0, 1 and 2
  // alone on their sides. One page still yields an empty back. Right binding swaps left and right.
  const Case cases[] = {
      {1, {}, {{0}, {}}},
      {8, {}, {{7, 0}, {1, 6}, {5, 2}, {3, 4}}},
      {8, {BookletSides::FrontOnly, Binding::Left}, {{7, 0}, {5, 2}}},
      {8, {BookletSides::BackOnly, Binding::Left}, {{1, 6}, {3, 4}}},
      {8, {BookletSides::Both, Binding::Right}, {{0, 7}, {6, 1}, {2, 5}, {4, 3}}},
      {5, {}, {{0}, {1}, {2}, {3, 4}}},
  };
  const std::vector<Size> sizes(8, kLetter);
  for (const Case& c : cases) {
    std::vector<std::uint64_t> pages(c.pages);
    for (std::uint64_t i = 0; i < c.pages; ++i) pages[i] = i;
    const auto sheets = laid_out(sizes, settings_for(pages, c.booklet, kLetterPaper, Orientation::Portrait));
    std::vector<std::vector<std::uint64_t>> order;
    for (const Sheet& sheet : sheets) {
      EXPECT_EQ(sheet.width, 792);  // always landscape
      order.emplace_back();
      std::vector<std::pair<double, std::uint64_t>> by_x;
      // Sorting by horizontal position makes the comparison independent of the drawing order.
      for (const Placement& p : sheet.placements) by_x.push_back({p.matrix.e, p.page});
      std::sort(by_x.begin(), by_x.end());
      for (const auto& [x, page] : by_x) order.back().push_back(page);
    }
    EXPECT_EQ(order, c.sheets) << c.pages << " pages";
  }
  // A lone page sits in the right half of the front.
  const auto one = laid_out(sizes, settings_for({0}, Booklet{}));
  // The table cannot tell which half a lone page is in, so its position is checked against the
  // fold at 792 / 2.
  EXPECT_GE(one[0].placements[0].matrix.e, 396);
}

TEST(SheetLayout, PosterTilesFromTheUpperLeft) {
  const std::vector<Size> sizes(1, kLetter);
  const auto sheets = laid_out(sizes, settings_for({0}, Poster{200, 18, true}));
  // At 200% the page is 1224 x 1584. Tiles of 576 x 756 advance by 558 and 738 after the overlap,
  // so three are needed each way.
  ASSERT_EQ(sheets.size(), 9u);
  const Placement& first = sheets[0].placements[0];
  EXPECT_EQ(first.matrix, (content::Matrix{2, 0, 0, 2, 18, 774 - 1584}));
  // The clip is the tile divided by the scale of 2: 288 wide, and from 414 up to the page's top at
  // 792.
  EXPECT_EQ(first.clip, (cos::Rect{0, (1584 - 756) / 2.0, 288, 792}));
  // The second tile moves right by a tile less the overlap.
  EXPECT_EQ(sheets[1].placements[0].matrix.e, 18 - 558);
  // Tiles run along a row first, so index 3 begins the second row, with the page raised by 738.
  EXPECT_EQ(sheets[3].placements[0].matrix.f, 774 - (1584 - 738));
  ASSERT_EQ(sheets[0].marks.size(), 8u);
  // Each corner has two marks of 14 points, ending 2 points short of the printable area.
  EXPECT_EQ(sheets[0].marks[0], (Segment{16, 18, 2, 18}));
  EXPECT_EQ(sheets[0].marks[1], (Segment{18, 16, 18, 2}));
  EXPECT_EQ(sheets[0].marks[7], (Segment{594, 776, 594, 790}));
  EXPECT_TRUE(laid_out(sizes, settings_for({0}, Poster{200, 18, false}))[0].marks.empty());
  // At 100% with no overlap a letter page needs one tile per printable area.
  EXPECT_EQ(laid_out(sizes, settings_for({0}, Poster{100, 0, false})).size(), 4u);
}

TEST(SheetLayout, PagesPerSheetRule) {
  const std::pair<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> cases[] = {
      {0, {1, 1}}, {1, {1, 1}}, {2, {1, 2}},  {3, {2, 2}},  {4, {2, 2}},     {5, {3, 2}},
      {6, {2, 3}}, {9, {3, 3}}, {10, {4, 3}}, {16, {4, 4}}, {256, {16, 16}},
  };
  // Counts that fill no grid exactly leave cells empty: 3 gives 2 x 2, 5 gives 3 x 2 and 10 gives
  // 4 x 3. Zero is treated as one page.
  for (const auto& [n, grid] : cases) {
    const NUp nup = NUp::for_pages(n);
    EXPECT_EQ(std::pair(nup.columns, nup.rows), grid) << n;
    EXPECT_EQ(nup.order, PageOrder::Horizontal);
    EXPECT_TRUE(nup.auto_rotate);
    EXPECT_FALSE(nup.border);
  }
}

}  // namespace
}  // namespace vl::print
