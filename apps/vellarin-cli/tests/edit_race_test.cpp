// Two edits of one file at once, each written over the file: one is
// written, the other refuses and writes nothing, so neither edit is lost
// unseen. Each run holds both at the file's lock until both have read the
// file and made their new one, as two edits started together meet there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_test_support.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

// How many wait for a lock on the file with this inode.
int waiting_on(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string held = ":" + std::to_string(inode) + " ";
  int waiting = 0;
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(held) != std::string::npos) ++waiting;
  }
  return waiting;
}

bool both_waiting(ino_t inode) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testkit::scaled_seconds(60));
  while (std::chrono::steady_clock::now() < end) {
    if (waiting_on(inode) == 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string title_of(const std::string& path) {
  const std::string info = testkit::run_tool({"pdfinfo", path}).out;
  const std::size_t at = info.find("Title:");
  if (at == std::string::npos) return "";
  std::size_t from = info.find_first_not_of(' ', at + 6);
  return info.substr(from, info.find('\n', from) - from);
}

TEST(EditRace, TwoEditsOverOneFileWriteOneAndRefuseTheOther) {
  if (!testkit::tool_available("pdfinfo") || !testkit::tool_available("qpdf")) {
    GTEST_SKIP() << "pdfinfo or qpdf is not installed";
  }
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ScratchDir folder;
    const std::string doc = write_in(folder, "doc.pdf", testkit::numbered_pdf(2));
    struct stat info {};
    ASSERT_EQ(::stat(doc.c_str(), &info), 0);
    // The test's own lock stands for a third save caught at its rename.
    const int held = ::open(doc.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string titles[2] = {"first of run " + std::to_string(run), "second of run " + std::to_string(run)};
    testkit::ProcessResult results[2];
    std::vector<std::thread> edits;
    for (int k = 0; k < 2; ++k) {
      edits.emplace_back([&, k] { results[k] = run_cli({"edit", doc, "--out", doc, "--title", titles[k]}); });
    }
    const bool met = both_waiting(info.st_ino);
    ::close(held);
    for (std::thread& edit : edits) edit.join();
    ASSERT_TRUE(met) << "the two edits never both waited for the file: " << results[0].describe() << ", "
                     << results[1].describe();

    const int winner = results[0].ok() ? 0 : 1;
    const testkit::ProcessResult& refused = results[1 - winner];
    ASSERT_TRUE(results[winner].ok()) << results[winner].describe() << results[winner].err;
    EXPECT_TRUE(refused.exited_with(1)) << refused.describe();
    EXPECT_EQ(refused.err, "vellarin-cli: " + doc + " changed while it was being saved; nothing was written\n");
    EXPECT_EQ(title_of(doc), titles[winner]);
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", doc}).ok());
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

}  // namespace
}  // namespace vl::cli
