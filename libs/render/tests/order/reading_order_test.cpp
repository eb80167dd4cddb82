#include "render/order/reading_order.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vl::render::order {
namespace {

// A line of 10-point text: left, top, right; 10 tall.
Item line(float x0, float y0, float x1) { return Item{Rect{x0, y0, x1, y0 + 10}, 10}; }

// Two columns of n lines each, 12 apart from y = top: left 72..300, right
// 320..540, the left column's first.
std::vector<Item> columns(float top, int n) {
  std::vector<Item> items;
  for (int i = 0; i < n; ++i) items.push_back(line(72, top + 12.0f * static_cast<float>(i), 300));
  for (int i = 0; i < n; ++i) items.push_back(line(320, top + 12.0f * static_cast<float>(i), 540));
  return items;
}

std::vector<std::size_t> identity(std::size_t n) {
  std::vector<std::size_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = i;
  return out;
}

TEST(ReadingOrder, Layouts) {
  struct Case {
    std::string name;
    std::vector<Item> items;
    std::vector<std::size_t> expected;
    Columns columns = Columns::LeftToRight;
  };
  std::vector<Case> cases;
  // Rows aligned across the gutter: the left column first, though every
  // row has a gap from side to side.
  cases.push_back({"two columns", columns(100, 4), identity(8)});
  {
    // A title across both columns, then the columns, then a footnote
    // across both: given in (y, x) order.
    std::vector<Item> items{line(72, 60, 540)};
    for (int i = 0; i < 3; ++i) {
      items.push_back(line(72, 100 + 12.0f * static_cast<float>(i), 300));
      items.push_back(line(320, 100 + 12.0f * static_cast<float>(i), 540));
    }
    items.push_back(line(72, 200, 540));
    cases.push_back({"title, columns, footnote", items, {0, 1, 3, 5, 2, 4, 6, 7}});
  }
  {
    // The right column skips a row (a blank line before a heading), the
    // left column ends with a short line.
    std::vector<Item> items = columns(100, 4);
    items.erase(items.begin() + 5);  // right column's second row
    items[3] = line(72, 136, 150);
    cases.push_back({"column with a blank row", items, identity(7)});
  }
  {
    // Right-to-left pages read their columns from the right.
    cases.push_back({"right to left", columns(100, 3), {3, 4, 5, 0, 1, 2}, Columns::RightToLeft});
  }
  {
    // A table of narrow cells keeps its rows.
    std::vector<Item> items;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const float x = 72 + 100.0f * static_cast<float>(c);
        items.push_back(line(x, 100 + 14.0f * static_cast<float>(r), x + 40));
      }
    }
    cases.push_back({"table", items, identity(9)});
  }
  {
    // A page number far right of a title stays on the title's row.
    cases.push_back({"page number", {line(72, 60, 400), line(530, 60, 540), line(72, 80, 540)}, {0, 1, 2}});
  }
  {
    // Drawn bottom to top, right column first.
    std::vector<Item> items = columns(100, 3);
    std::vector<Item> reversed(items.rbegin(), items.rend());
    cases.push_back({"drawn out of order", reversed, {5, 4, 3, 2, 1, 0}});
  }
  {
    // A box that is not finite comes last; an image between paragraphs
    // takes its place by its position.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cases.push_back(
        {"not finite and image",
         {Item{Rect{nan, 0, 10, 10}, 10}, line(72, 100, 300), Item{Rect{72, 120, 300, 200}, 0}, line(72, 210, 300)},
         {1, 2, 3, 0}});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(reading_order(c.items, c.columns), c.expected) << c.name;
  }
  // The word space of a heading four times the size of the notes beside it
  // is no gutter, though it is wider than a note's line height.
  const std::vector<Item> heading{Item{Rect{72, 40, 250, 80}, 40}, Item{Rect{270, 40, 450, 80}, 40}, line(470, 42, 540),
                                  line(470, 55, 540), line(470, 68, 540)};
  EXPECT_EQ(reading_regions(heading), (std::vector<std::vector<std::size_t>>{identity(5)}));
  // Text at size 0: boxes without area at one spot are one region.
  std::vector<Item> flat;
  for (int k = 0; k < 5; ++k) flat.push_back(Item{Rect{72, 700, 72, 700}, 0.1f});
  EXPECT_EQ(reading_regions(flat), (std::vector<std::vector<std::size_t>>{identity(5)}));
}

TEST(ReadingOrder, RegionsKeepInputOrder) {
  // Glyph-sized items of two columns, drawn row by row across the gutter:
  // each column is one region, its glyphs in the order they were drawn.
  std::vector<Item> items;
  for (int row = 0; row < 3; ++row) {
    const float y = 100 + 12.0f * static_cast<float>(row);
    for (int k = 0; k < 30; ++k) items.push_back(Item{Rect{72 + 6.0f * k, y, 77 + 6.0f * k, y + 10}, 10});
    for (int k = 0; k < 30; ++k) items.push_back(Item{Rect{280 + 6.0f * k, y, 285 + 6.0f * k, y + 10}, 10});
  }
  const std::vector<std::vector<std::size_t>> regions = reading_regions(items);
  std::vector<std::size_t> left;
  std::vector<std::size_t> right;
  for (std::size_t i = 0; i < items.size(); ++i) ((i / 30) % 2 == 0 ? left : right).push_back(i);
  // The rows of each column may stand as regions of their own; the left
  // column's all come before the right's.
  std::vector<std::size_t> flat;
  for (const auto& region : regions) flat.insert(flat.end(), region.begin(), region.end());
  std::vector<std::size_t> expected = left;
  expected.insert(expected.end(), right.begin(), right.end());
  EXPECT_EQ(flat, expected);
}

TEST(ReadingOrder, DeepStaircaseStaysBounded) {
  // Every item parts from the rest by a gap: cutting it off one piece at a
  // time would nest as deep as there are items.
  std::vector<Item> items;
  for (int i = 0; i < 20000; ++i) {
    const float d = static_cast<float>(i);
    items.push_back(Item{Rect{d * 200, d * 12, d * 200 + 150, d * 12 + 10}, 10});
  }
  const std::vector<std::size_t> order = reading_order(items);
  ASSERT_EQ(order.size(), items.size());
  std::vector<bool> seen(items.size(), false);
  for (const std::size_t i : order) seen.at(i) = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
  EXPECT_TRUE(reading_order({}).empty());
}

}  // namespace
}  // namespace vl::render::order
