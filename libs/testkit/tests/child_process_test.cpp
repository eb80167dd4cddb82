/*
 * Checks how run_in_child and run_in_children report a child's end: returned text, a crash, an
 * exception, a hang and a refused allocation. The work runs in the child, so what it finds reaches
 * the expectations only through the ProcessResult.
 */
#include "testkit/child_process.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace vl::testkit {
namespace {

using End = ProcessResult::End;

TEST(ChildProcess, HandsBackWhatTheWorkReturned) {
  const ProcessResult r = run_in_child([] { return std::string("report"); });
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "report");
}

TEST(ChildProcess, ReportLargerThanAPipeBufferComesBackWhole) {
  // These 3 MiB exceed the usual 64 KiB pipe buffer on Linux, so the report arrives whole only if
  // the parent reads while the child is still writing.
  const ProcessResult r = run_in_child([] { return std::string(3 << 20, 'x'); });
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, std::string(3 << 20, 'x'));
}

TEST(ChildProcess, CrashIsReportedWithItsSignal) {
  const ProcessResult r = run_in_child([]() -> std::string { std::abort(); });
  EXPECT_EQ(r.end, End::Signalled);
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_FALSE(r.ok());
}

TEST(ChildProcess, ExceptionEndsTheChildWithStatusOne) {
  const ProcessResult r = run_in_child([]() -> std::string { throw std::runtime_error("boom"); });
  EXPECT_TRUE(r.exited_with(1)) << r.describe();
  EXPECT_EQ(r.out, "exception: boom");
}

TEST(ChildProcess, HangIsKilledAtTheTimeLimit) {
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = run_in_child(
      [] {
        sleep(30);
        return std::string("woke");
      },
      {.seconds = 1});
  EXPECT_EQ(r.end, End::TimedOut) << r.describe();
  EXPECT_EQ(r.describe(), "ran out of time");
  // Killed at its (scaled) limit, long before it would wake.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(scaled_seconds(1) + 9));
}

TEST(ChildProcess, AllocationBeyondTheCapFails) {
  if (!address_space_cap_applies()) GTEST_SKIP() << "no address-space cap under AddressSanitizer";
  const ProcessResult r = run_in_child(
      [] {
        // Asks for 2 GiB under a 1 GiB cap. The child returns the outcome as text, so a refusal
        // still counts as a normal end.
        void* block = std::malloc(std::size_t{2} << 30);
        const bool refused = block == nullptr;
        std::free(block);
        return std::string(refused ? "refused" : "granted");
      },
      {.seconds = 10, .address_space = std::uint64_t{1} << 30});
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "refused");
}

// Items end in any order and any way; each result stays with its item, and a
// hang costs its own time limit only, while the others run beside it.
TEST(ChildProcesses, EachItemGetsItsOwnResultAndTimeLimit) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<ProcessResult> r = run_in_children(
      5,
      [](std::size_t item) -> std::string {
        if (item == 1) std::abort();
        if (item == 2) sleep(30);
        if (item == 3) return std::string(1 << 20, 'y');
        return "item " + std::to_string(item);
      },
      {.seconds = 2}, 3);
  // Stops the test on a wrong count, because the indexing below would run past the end.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].out, "item 0");
  EXPECT_EQ(r[1].end, End::Signalled);
  EXPECT_EQ(r[2].end, End::TimedOut);
  EXPECT_EQ(r[3].out, std::string(1 << 20, 'y'));
  EXPECT_TRUE(r[4].ok()) << r[4].describe();
  EXPECT_EQ(r[4].out, "item 4");
  // This allows 10 s in a plain build and 28 s at the sanitizer scale, so waiting out item 2's 30
  // s sleep would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(scaled_seconds(2) + 8));
}

}  // namespace
}  // namespace vl::testkit
