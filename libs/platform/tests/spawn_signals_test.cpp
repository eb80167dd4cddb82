#include "platform/spawn_signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "platform/child_output.hpp"

namespace vl::platform {
namespace {

// A program started while this thread blocks SIGTERM blocks nothing, so
// it can still be ended with it.
TEST(SpawnSignals, AStartedProgramBlocksNoSignal) {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &before), 0);
  // grep itself reads its status: a shell would reset the mask it got.
  const auto run = run_for_output({"grep", "SigBlk", "/proc/self/status"}, 4096, std::chrono::milliseconds(10000));
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "SigBlk:\t0000000000000000\n");
}

}  // namespace
}  // namespace vl::platform
