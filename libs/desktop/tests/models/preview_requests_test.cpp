#include "desktop/models/preview_requests.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::print_ui {
namespace {

// A Letter sheet holding the pages at that scale.
print::Sheet letter(std::vector<std::uint64_t> pages, double scale) {
  print::Sheet sheet;
  sheet.width = 612, sheet.height = 792;
  for (const std::uint64_t page : pages) {
    print::Placement placement;
    placement.page = page;
    placement.matrix = {scale, 0, 0, scale, 0, 0};
    placement.clip = {0, 0, 612, 792};
    sheet.placements.push_back(placement);
  }
  return sheet;
}

TEST(PreviewRequests, ScaleFollowsTheSheetFactorAndTheDisplay) {
  const std::vector<print::Size> sizes(3, print::Size{612, 792});
  const std::vector<print::Sheet> one = {letter({0}, 1)};
  EXPECT_NEAR(preview_factor(one[0]), 356.0 / 792, 1e-9);
  const auto requests = preview_requests(one, 0, sizes, 2, 16384);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NEAR(requests[0].scale, 2 * 356.0 / 792, 1e-4);  // about 0.899
  // Below one pixel per point the display counts as one; too small goes.
  EXPECT_NEAR(preview_requests(one, 0, sizes, 0.5f, 16384)[0].scale, 356.0 / 792, 1e-4);
  EXPECT_TRUE(preview_requests(std::vector<print::Sheet>{letter({0}, 0.1)}, 0, sizes, 1, 4096).empty());
  // The texture side caps the scale.
  EXPECT_NEAR(preview_requests(std::vector<print::Sheet>{letter({0}, 100)}, 0, sizes, 1, 1000)[0].scale, 1000.0 / 792,
              1e-4);
  // A page without a size is skipped.
  EXPECT_TRUE(preview_requests(std::vector<print::Sheet>{letter({7}, 1)}, 0, sizes, 1, 4096).empty());
}

TEST(PreviewRequests, NeighbourSheetsOnceEachWithinTheBudgets) {
  std::vector<print::Size> sizes(64, print::Size{612, 792});
  // Current sheet 1, then 2, then 0: a page on two sheets at the larger scale.
  const std::vector<print::Sheet> sheets = {letter({9}, 1), letter({3, 4}, 0.5), letter({4, 5}, 1), letter({6}, 1)};
  const auto requests = preview_requests(sheets, 1, sizes, 1, 4096);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].page, 3u);
  EXPECT_EQ(requests[1].page, 4u);
  EXPECT_NEAR(requests[1].scale, 356.0 / 792, 1e-4) << "raised by the next sheet";
  EXPECT_EQ(requests[2].page, 5u);
  EXPECT_EQ(requests[3].page, 9u);

  // Three sheets of 16 distinct pages fill the count: a 49th page is skipped.
  std::vector<print::Sheet> sixteen;
  for (std::uint64_t s = 0; s < 3; ++s) {
    std::vector<std::uint64_t> pages;
    for (std::uint64_t p = 0; p < 16; ++p) pages.push_back(s * 16 + p);
    sixteen.push_back(letter(pages, 0.25));
  }
  sixteen[0].placements.push_back(sixteen[0].placements.front());
  sixteen[0].placements.back().page = 60;
  EXPECT_EQ(preview_requests(sixteen, 1, sizes, 1, 4096).size(), kPreviewPageLimit);

  // Images at the largest texture take 64 MiB each: two fill the budget.
  sizes[0] = sizes[1] = sizes[2] = {20000, 20000};
  const auto huge = preview_requests(std::vector<print::Sheet>{letter({0, 1, 2}, 300)}, 0, sizes, 1, 4096);
  ASSERT_EQ(huge.size(), 2u);
  EXPECT_NEAR(huge[1].scale, 4096.0 / 20000, 1e-6);
}

}  // namespace
}  // namespace vl::desktop::print_ui
