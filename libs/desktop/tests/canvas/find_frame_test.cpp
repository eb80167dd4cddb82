// The matches painted on a page: what lies out of sight adds nothing to
// the draw list, and a match too small to show rounded corners is a
// plain rectangle, so a page of a hundred thousand matches costs what is
// in sight.
#include "canvas/find_frame.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "desktop/canvas/canvas_state.hpp"
#include "support/toolkit_context.hpp"

namespace vl::desktop::canvas::detail {
namespace {

class FindMatchesPaint : public ::testing::Test {
 protected:
  FindMatchesPaint() { ImGui::NewFrame(); }
  ~FindMatchesPaint() override { ImGui::EndFrame(); }

  // The vertices painting adds for one page placed at `placement` whose
  // matches are boxes of `side` points, `columns` × `rows` of them 10
  // points apart, seen through the clip rectangle (0, 0)–(400, 300).
  int vertices(const PagePlacement& placement, float side, int columns, int rows) {
    DocView view;
    FindBar& bar = canvas_state(view).find_bar.emplace();
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const float x = 10.0f * static_cast<float>(column), y = 10.0f * static_cast<float>(row);
        const auto start = static_cast<std::size_t>(row * columns + column);
        bar.matches.push_back({0, start, start + 1, {{x, y, x + side, y + side}}, {}});
      }
    }
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect(ImVec2(0, 0), ImVec2(400, 300));
    paint_find_matches(list, view, 0, placement);
    return list.VtxBuffer.Size;
  }

 private:
  test::ToolkitContext toolkit_;
};

TEST_F(FindMatchesPaint, OnlyWhatIsInSightIsPaintedAndSmallMatchesArePlainRectangles) {
  // Pages of 1,000 × 1,000 points drawn at their size from the origin.
  const PagePlacement whole{{0, 0, 1000, 1000}, {1000, 1000}, 0};
  struct Case {
    const char* what;
    PagePlacement placement;
    float side;
    int columns, rows;
    int most, least;  // the vertices added
  };
  const Case cases[] = {
      // 100 × 100 small matches, 40 × 30 of them in sight: four vertices each.
      {"small, partly in sight", whole, 3, 100, 100, 41 * 31 * 4, 40 * 30 * 4},
      // The same page scrolled far off: nothing.
      {"out of sight", {{0, 2000, 1000, 3000}, {1000, 1000}, 0}, 3, 100, 100, 0, 0},
      // Large matches keep their rounded corners: more than four vertices.
      {"large, rounded", whole, 9, 3, 3, 9 * 40, 9 * 5},
  };
  for (const Case& c : cases) {
    const int added = vertices(c.placement, c.side, c.columns, c.rows);
    EXPECT_LE(added, c.most) << c.what;
    EXPECT_GE(added, c.least) << c.what;
  }
}

}  // namespace
}  // namespace vl::desktop::canvas::detail
