/*
 * Drives run_in_child through real forked children, one for each way a child can end: normal
 * return, signal, exception, time limit and refused allocation. Each lambda runs in the child, so
 * its abort or sleep leaves the test binary running, and only the returned text and the end status
 * reach the checks.
 */
#include "testing/child_process.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vltest {
namespace {

using End = ProcessResult::End;

TEST(ChildProcess, HandsBackWhatTheWorkReturned) {
  const ProcessResult r = run_in_child([] { return std::string("report"); });
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "report");
}

// 3 << 20 is 3 MiB, more than a pipe holds by default, so the child blocks in its write unless the
// parent reads before waiting for it to exit.
TEST(ChildProcess, ReportLargerThanAPipeBufferComesBackWhole) {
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
  // Ten seconds is well short of the 30-second sleep, so passing shows the child was cut off, not
  // waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ChildProcess, AllocationBeyondTheCapFails) {
  if (!address_space_cap_applies()) GTEST_SKIP() << "no address-space cap under AddressSanitizer";
  const ProcessResult r = run_in_child(
      [] {
        // Asks for 2 GiB under a 1 GiB cap; malloc then returns null, which free accepts.
        void* block = std::malloc(std::size_t{2} << 30);
        const bool refused = block == nullptr;
        std::free(block);
        return std::string(refused ? "refused" : "granted");
      },
      {.seconds = 10, .address_space = std::uint64_t{1} << 30});
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "refused");
}

}  // namespace
}  // namespace vltest
