/*
 * Runs small standard programs through run_tool to check what it passes to a child and what it
 * brings back. The cases cover captured streams, arguments, environment, standard input, and the
 * limits on time and file size; the last test covers the lookup on PATH.
 */
#include "testkit/peer_tool.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

namespace vl::testkit {
namespace {

using End = ProcessResult::End;

TEST(PeerTool, CapturesOutputErrorAndStatus) {
  const ProcessResult r = run_tool({"sh", "-c", "printf out; printf err >&2; exit 3"});
  EXPECT_TRUE(r.exited_with(3)) << r.describe();
  EXPECT_EQ(r.out, "out");
  EXPECT_EQ(r.err, "err");
}

// A peer that floods its standard error runs to its end, and only the
// first 16 MiB are kept; standard output is kept whole.
TEST(PeerTool, AFloodOfComplaintsIsCutAndTheOutputKept) {
  // The 40,000,000 bytes of error text come first, so the child reaches its output and exit 4 only
  // if the pipe is still drained after the first 16,777,216 bytes are kept.
  const ProcessResult r = run_tool({"sh", "-c", "head -c 40000000 /dev/zero >&2; head -c 20000000 /dev/zero; exit 4"});
  EXPECT_TRUE(r.exited_with(4)) << r.describe();
  EXPECT_EQ(r.err.size(), std::size_t{16} << 20);
  EXPECT_EQ(r.out.size(), 20000000u);
}

TEST(PeerTool, ArgumentsReachTheProgramUnquoted) {
  // No shell stands between, so quotes, '$' and '*' arrive as written. printf repeats its format
  // for each argument, and the bars show where each one ends.
  const ProcessResult r = run_tool({"printf", "%s|", "a b", "'q'", "$HOME;x", "*"});
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "a b|'q'|$HOME;x|*|");
}

TEST(PeerTool, StandardInputIsEmpty) {
  // cat ends at once only because its input is /dev/null; on an inherited terminal it would wait
  // until the time limit.
  const ProcessResult r = run_tool({"cat"}, {.seconds = 10});
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "");
}

TEST(PeerTool, EnvironmentEntriesAreAddedOrReplaced) {
  const ProcessResult r = run_tool({"sh", "-c", "printf '%s/%s' \"$VL_PEER_TOOL_TEST\" \"$HOME\""},
                                   {.environment = {"VL_PEER_TOOL_TEST=a b", "HOME=/nowhere"}});
  EXPECT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, "a b//nowhere");
}

TEST(PeerTool, MissingProgramExitsWith127) {
  const ProcessResult r = run_tool({"vl-no-such-program"});
  // The fork succeeds and only the exec fails, so a missing program appears as an exit with 127
  // and not as NotStarted.
  EXPECT_TRUE(r.exited_with(127)) << r.describe();
}

TEST(PeerTool, HangIsKilledAtTheTimeLimit) {
  const auto start = std::chrono::steady_clock::now();
  // "sleep" has no '/', so its limit stays at 1 s even in sanitizer builds.
  const ProcessResult r = run_tool({"sleep", "30"}, {.seconds = 1});
  EXPECT_EQ(r.end, End::TimedOut) << r.describe();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(scaled_seconds(1) + 9));
}

TEST(PeerTool, FileLargerThanTheLimitIsRefused) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vl-peer-tool-" + std::to_string(getpid()));
  const ProcessResult r = run_tool({"head", "-c", "2000000", "/dev/zero"}, {.file_size_limit = 1 << 20});
  EXPECT_TRUE(r.ok()) << "standard output is a pipe, not a file: " << r.describe();
  // The first block of 1,000,000 bytes fits under the limit of 1,048,576; the second would bring
  // the file to 2,000,000 and is stopped.
  const ProcessResult written =
      run_tool({"dd", "if=/dev/zero", "of=" + file.string(), "bs=1000000", "count=2"}, {.file_size_limit = 1 << 20});
  EXPECT_FALSE(written.ok()) << written.describe();
  EXPECT_LE(std::filesystem::file_size(file), std::uintmax_t{1} << 20);
  std::filesystem::remove(file);
}

TEST(PeerTool, AvailabilityIsLookedUpOnPath) {
  EXPECT_TRUE(tool_available("sh"));
  EXPECT_FALSE(tool_available("vl-no-such-program"));
  EXPECT_FALSE(tool_available("/bin/sh"));  // a name, not a path
  EXPECT_FALSE(tool_available(""));
}

}  // namespace
}  // namespace vl::testkit
