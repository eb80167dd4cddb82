#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "formcalc_tree.hpp"
#include "js/formcalc/run.hpp"
#include "js/time_limit.hpp"

namespace vl::js::formcalc {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<testing::TreeContext> form() { return std::make_unique<testing::TreeContext>(testing::sample_form()); }

TEST(FormcalcThread, RunHandsBackTheContextWithItsChanges) {
  FormcalcRun run = run_formcalc("Total = sum(Sub.Row[*].amount)", {}, form(), RunLimits{}, 10s);
  EXPECT_EQ(run.outcome.error, "");
  EXPECT_EQ(run.outcome.result, "6");
  EXPECT_EQ(run.outcome.result_flag, true);
  ASSERT_NE(run.context, nullptr);
  EXPECT_EQ(static_cast<testing::TreeContext&>(*run.context).changes(), std::vector<std::string>{"value Total=6"});
}

TEST(FormcalcThread, EndlessLoopIsAbandonedAndEndsAtItsDeadline) {
  ASSERT_EQ(abandoned_script_threads(), 0);
  // The run's own deadline is counted from after parsing, so a long script
  // keeps the thread going past the caller's wait.
  std::string script = "var x = 0\n";
  while (script.size() < 240'000) script += "x = 1\n";
  script += "while 1 do endwhile";
  const RunLimits huge{std::numeric_limits<std::uint64_t>::max(), 256};
  FormcalcRun run = run_formcalc(script, {}, form(), huge, 100ms);
  EXPECT_EQ(run.outcome.error, "the script ran longer than 0.1 s and was abandoned");
  EXPECT_EQ(run.context, nullptr);
  EXPECT_EQ(abandoned_script_threads(), 1);
  // Its own deadline test ends it soon after.
  for (int i = 0; i < 3000 && abandoned_script_threads() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(abandoned_script_threads(), 0);
}

TEST(FormcalcThread, DeadlineStopsTheRunItself) {
  testing::TreeContext f = testing::sample_form();
  const RunOutcome out = execute("while 1 do endwhile", {}, f, std::numeric_limits<std::uint64_t>::max(), 64, 1ms);
  EXPECT_EQ(out.error, "the script ran too long");
}

}  // namespace
}  // namespace vl::js::formcalc
