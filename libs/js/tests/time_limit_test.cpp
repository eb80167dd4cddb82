/*
 * Runs small jobs through run_with_time_limit and checks how a call can end: with the job's own
 * result, with a failure built by the caller's function, or with the caller leaving while the
 * thread goes on. The tests share one count of abandoned threads, and a full count refuses new
 * runs. So a test that leaves threads behind lets them end and waits for the count to reach zero
 * before the next test starts.
 */
#include "js/time_limit.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "js/run.hpp"

namespace vl::js {
namespace {

using namespace std::chrono_literals;

struct Outcome {
  std::string text;
  bool abandoned = false;
};

Outcome failed(std::string error, bool abandoned) { return {std::move(error), abandoned}; }

// Polls up to 1000 times with 10 ms between, so about 10 s at the least, and then returns even if
// threads are left. Callers that rely on zero check the count themselves.
void wait_for_no_abandoned_threads() {
  for (int i = 0; i < 1000 && abandoned_script_threads() > 0; ++i) std::this_thread::sleep_for(10ms);
}

TEST(TimeLimit, OutcomeThrowAndAbandon) {
  EXPECT_EQ(run_with_time_limit(
                "vellarin-test", 10s, [] { return Outcome{"done"}; }, failed)
                .text,
            "done");
  Outcome threw = run_with_time_limit(
      "vellarin-test", 10s, []() -> Outcome { throw std::runtime_error("x"); }, failed);
  // The exception's own text "x" does not reach the result; a fixed message stands in for it.
  EXPECT_EQ(threw.text, "the script stopped with an internal error");
  EXPECT_FALSE(threw.abandoned);

  std::atomic<bool> release{false};
  Outcome late = run_with_time_limit(
      "vellarin-test", 100ms,
      [&release] {
        while (!release) std::this_thread::sleep_for(1ms);
        return Outcome{"too late"};
      },
      failed);
  EXPECT_EQ(late.text, "the script ran longer than 0.1 s and was abandoned");
  EXPECT_TRUE(late.abandoned);
  EXPECT_EQ(abandoned_script_threads(), 1);
  // The abandoned thread still reads this local by reference, so it must be released and gone
  // before the test returns.
  release = true;
  wait_for_no_abandoned_threads();
  EXPECT_EQ(abandoned_script_threads(), 0);
}

TEST(TimeLimit, TooManyAbandonedThreadsRefuseNewRuns) {
  std::atomic<bool> release{false};
  auto stuck = [&release] {
    while (!release) std::this_thread::sleep_for(1ms);
    return Outcome{"late"};
  };
  // Five abandoned threads fill the cap, so the sixth run below is refused although its own limit
  // is a generous 10 s.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(run_with_time_limit("vellarin-test", 20ms, stuck, failed).abandoned);
  EXPECT_EQ(abandoned_script_threads(), 5);
  bool ran = false;
  Outcome refused = run_with_time_limit(
      "vellarin-test", 10s,
      [&ran] {
        ran = true;
        return Outcome{"ran"};
      },
      failed);
  EXPECT_EQ(refused.text, "too many stopped scripts are still running; the script was not started");
  EXPECT_FALSE(ran);
  release = true;
  wait_for_no_abandoned_threads();
  EXPECT_EQ(run_with_time_limit(
                "vellarin-test", 10s, [] { return Outcome{"again"}; }, failed)
                .text,
            "again");
}

// A script job abandoned by its caller ends by its own engine deadline, so
// the thread does not live on.
TEST(TimeLimit, AbandonedScriptEndsByItsEngineDeadline) {
  auto job = [] {
    ScriptOutcome outcome =
        run_document_script("while (true) {}", EventSpec::field("Validate", "f", ""), {},
                            {FieldSnapshot::create("f", kTextField, {})}, {}, RunLimits{1'000'000'000, 256});
    return Outcome{outcome.error.value_or("")};
  };
  Outcome outcome = run_with_time_limit("vellarin-test", 100ms, job, failed);
  EXPECT_TRUE(outcome.abandoned);
  const auto start = std::chrono::steady_clock::now();
  wait_for_no_abandoned_threads();
  EXPECT_EQ(abandoned_script_threads(), 0);
  // The bound lies below the helper's own wait of about 10 s, so a thread that ends late fails
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
}

}  // namespace
}  // namespace vl::js
