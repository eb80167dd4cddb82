// The view's back and forward lists: what a jump records, what a step
// takes, how long the lists grow and where a step lands after pages went.
#include "desktop/canvas/view_history.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace vl::desktop::canvas {
namespace {

TEST(ViewHistory, JumpsRecordThePageLeftOnceAndForgetTheWayForward) {
  ViewHistory history;
  record_jump(history, 3, 3);  // the page already shown
  EXPECT_TRUE(history.back.empty());
  record_jump(history, 0, 5);
  record_jump(history, 5, 0);
  record_jump(history, 0, 7);  // page 0 again, not right after itself
  EXPECT_EQ(history.back, (std::vector<std::uint64_t>{0, 5, 0}));
  history.forward = {9};
  record_jump(history, 0, 2);  // the same page as the last entry is not doubled
  EXPECT_EQ(history.back, (std::vector<std::uint64_t>{0, 5, 0}));
  EXPECT_TRUE(history.forward.empty());
}

TEST(ViewHistory, KeepsTheLatestTwoHundredJumps) {
  ViewHistory history;
  for (std::uint64_t page = 0; page < 250; ++page) record_jump(history, page, page + 1);
  ASSERT_EQ(history.back.size(), kHistoryLength);
  EXPECT_EQ(history.back.front(), 50u);
  EXPECT_EQ(history.back.back(), 249u);
}

TEST(ViewHistory, StepsBackThenForwardReturnToTheStart) {
  ViewHistory history;
  record_jump(history, 1, 8);
  record_jump(history, 8, 4);
  struct Step {
    std::uint64_t current;
    bool back;
    std::optional<std::uint64_t> lands;
  } steps[] = {
      {4, true, 8},  {8, true, 1},  {1, true, std::nullopt},  // nothing further back
      {1, false, 8}, {8, false, 4}, {4, false, std::nullopt},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step_history(history, step.current, step.back, 10), step.lands)
        << step.current << (step.back ? " back" : " forward");
  }
  EXPECT_EQ(history.back, (std::vector<std::uint64_t>{1, 8}));
  EXPECT_TRUE(history.forward.empty());
}

TEST(ViewHistory, AStepAfterPagesWentLandsOnTheLastPage) {
  ViewHistory history;
  record_jump(history, 9, 2);
  // Pages 5 to 9 deleted meanwhile.
  EXPECT_EQ(step_history(history, 2, true, 5), 4u);
  EXPECT_EQ(history.forward, (std::vector<std::uint64_t>{2}));
  // A document without pages has nowhere to step to, and keeps its lists.
  EXPECT_EQ(step_history(history, 0, false, 0), std::nullopt);
  EXPECT_EQ(history.forward, (std::vector<std::uint64_t>{2}));
}

}  // namespace
}  // namespace vl::desktop::canvas
