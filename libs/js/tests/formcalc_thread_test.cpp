/*
 * Tests how FormCalc runs end: normally with changes, abandoned by the waiting caller, or stopped
 * by the run's own deadline. The first two go through run_formcalc, the last calls execute
 * directly on a hand-built form. The count from abandoned_script_threads outlives a single call,
 * so the abandon test needs it at zero at the start and waits for zero again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "formcalc_tree.hpp"
#include "js/formcalc/run.hpp"
#include "js/time_limit.hpp"
#include "xfa_trees.hpp"

namespace vl::js::formcalc {
namespace {

using namespace std::chrono_literals;

// The path names the field the script belongs to, and the first test expects its one change at
// that same path.
const xfa::ScriptEvent kTotalCalculate{"calculate", "form1[0].page1[0].total[0]", "", ""};

TEST(FormcalcThread, RunHandsBackTheChangesOfItsForm) {
  const xfa::XfaOutcome out =
      run_formcalc("total = sum(row[*].amount)", kTotalCalculate, {}, xfa::testing::order_form(), RunLimits{}, 10s);
  EXPECT_EQ(out.error, std::nullopt);
  EXPECT_EQ(out.result, "3");
  EXPECT_EQ(out.result_flag, true);
  // Comparing the whole list also proves that nothing else was recorded.
  EXPECT_EQ(out.changes, (std::vector<xfa::XfaChange>{
                             {xfa::ChangeKind::SetValue, "form1[0].page1[0].total[0]", "3", {}},
                         }));
}

TEST(FormcalcThread, EndlessLoopIsAbandonedAndEndsAtItsDeadline) {
  ASSERT_EQ(abandoned_script_threads(), 0);
  // The run's own deadline is counted from after parsing, so a long script
  // keeps the thread going past the caller's wait.
  std::string script = "var x = 0\n";
  while (script.size() < 240'000) script += "x = 1\n";
  // The endless loop comes last, so all the assignments before it have to be parsed first.
  script += "while 1 do endwhile";
  // With the first limit at the largest uint64 value, it is time that ends the loop.
  const RunLimits huge{std::numeric_limits<std::uint64_t>::max(), 256};
  const xfa::XfaOutcome out = run_formcalc(script, kTotalCalculate, {}, xfa::testing::order_form(), huge, 100ms);
  EXPECT_EQ(out.error, "the script ran longer than 0.1 s and was abandoned");
  EXPECT_TRUE(out.abandoned);
  // An abandoned run hands back no changes, not even partial ones.
  EXPECT_TRUE(out.changes.empty());
  EXPECT_EQ(abandoned_script_threads(), 1);
  // Its own deadline test ends it soon after.
  for (int i = 0; i < 3000 && abandoned_script_threads() > 0; ++i) std::this_thread::sleep_for(10ms);
  // The polling above allows 3000 waits of 10 ms, about 30 seconds, and stops as soon as the count
  // is zero.
  EXPECT_EQ(abandoned_script_threads(), 0);
}

// Calls execute with no caller waiting beside it, so the message is the run's own and differs from
// the abandoned one.
TEST(FormcalcThread, DeadlineStopsTheRunItself) {
  testing::TreeContext f = testing::sample_form();
  const RunOutcome out = execute("while 1 do endwhile", {}, f, std::numeric_limits<std::uint64_t>::max(), 64, 1ms);
  EXPECT_EQ(out.error, "the script ran too long");
}

}  // namespace
}  // namespace vl::js::formcalc
