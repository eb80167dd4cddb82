// A long list drawn only where it is in sight: rows out of sight are
// passed over by the room they took, so the list ends where it would end
// with every row drawn, while a frame draws only the rows in sight, those
// never measured yet and those kept live.
#include "desktop/rows_in_sight.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <set>

#include "support/toolkit_context.hpp"

namespace vl::desktop {
namespace {

class RowsInSightList : public ::testing::Test {
 protected:
  struct Frame {
    std::set<int> drawn;
    float end = 0;  // the cursor's y below the list, from the list's top
  };

  // One frame of a 300-point-high window listing `count` rows of
  // height(i) points, scrolled to `scroll`, through `rows` (none: every
  // row drawn); `live` is drawn whatever its place.
  Frame frame(RowsInSight* rows, int count, const std::function<float(int)>& height, float scroll = 0, int live = -1) {
    // A scroll asked for is taken at the next frame's start.
    one_frame(rows, count, height, scroll, live);
    return one_frame(rows, count, height, scroll, live);
  }

  Frame one_frame(RowsInSight* rows, int count, const std::function<float(int)>& height, float scroll, int live) {
    Frame out;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 300));
    ImGui::Begin("list", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetScrollY(scroll);
    const float top = ImGui::GetCursorScreenPos().y + ImGui::GetScrollY();
    if (rows) rows->begin(ImGui::GetContentRegionAvail().x, 1);
    for (int i = 0; i < count; ++i) {
      if (rows && !rows->draw({0, static_cast<std::uint64_t>(i), 0}, i == live)) continue;
      ImGui::Dummy(ImVec2(100, height(i)));
      out.drawn.insert(i);
      if (rows) rows->drawn();
    }
    if (rows) rows->end();
    out.end = ImGui::GetCursorScreenPos().y + ImGui::GetScrollY() - top;
    ImGui::End();
    ImGui::EndFrame();
    return out;
  }

 private:
  test::ToolkitContext toolkit_;
};

TEST_F(RowsInSightList, RowsOutOfSightArePassedOverWhereTheyWouldBe) {
  const auto even = [](int) { return 20.0f; };
  const auto varied = [](int i) { return 10.0f + static_cast<float>(i % 7) * 5; };
  struct Case {
    const char* what;
    std::function<float(int)> height;
  };
  const Case cases[] = {{"rows of one height", even}, {"rows of seven heights", varied}};
  for (const Case& c : cases) {
    const int count = 5000;
    const Frame all = frame(nullptr, count, c.height);
    RowsInSight rows;
    // The first frame measures the first row and guesses the others by it.
    const Frame first = frame(&rows, count, c.height);
    EXPECT_LE(first.drawn.size(), 40u) << c.what;
    // Scrolled through the whole list once, every row has been measured:
    // the list ends exactly where it ends with every row drawn.
    for (float scroll = 0; scroll < all.end + 300; scroll += 250) frame(&rows, count, c.height, scroll);
    const Frame measured = frame(&rows, count, c.height);
    EXPECT_FLOAT_EQ(measured.end, all.end) << c.what;
    EXPECT_LE(measured.drawn.size(), 40u) << c.what;
    EXPECT_TRUE(measured.drawn.contains(0)) << c.what;
    // A row kept live is drawn far out of sight.
    const Frame live = frame(&rows, count, c.height, 0, count - 1);
    EXPECT_TRUE(live.drawn.contains(count - 1)) << c.what;
    EXPECT_FLOAT_EQ(live.end, all.end) << c.what;
  }
}

}  // namespace
}  // namespace vl::desktop
