// What a write ended part-way leaves is gone after the next run: a command
// killed while its new file was still a temporary one leaves that file,
// named for its process, and the next command writing to the same folder
// removes it; a write past the file size limit fails, says so and removes
// its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::cli {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

TEST(TempLeftovers, AKilledWriteLeavesNothingOnceTheNextRunWritesThere) {
  if (!testkit::tool_available("strace")) GTEST_SKIP() << "strace is not installed";
  // Each gives the command's arguments for the scratch folder and the
  // folder its output goes to.
  const struct {
    const char* what;
    std::function<std::vector<std::string>(const ScratchDir&)> args;
    const char* written_in;  // below the scratch folder
  } rows[] = {
      {"a save over its input",
       [](const ScratchDir& folder) {
         const std::string doc = test::path_in(folder, "doc.pdf");
         return std::vector<std::string>{"edit", doc, "--rotate", "1:90", "--out", doc};
       },
       ""},
      {"combine",
       [](const ScratchDir& folder) {
         const std::string doc = test::path_in(folder, "doc.pdf");
         return std::vector<std::string>{"combine", doc, doc, "--out", test::path_in(folder, "both.pdf")};
       },
       ""},
      {"split",
       [](const ScratchDir& folder) {
         return std::vector<std::string>{"split",     test::path_in(folder, "doc.pdf"), "--every", "2",
                                         "--out-dir", test::path_in(folder, "parts")};
       },
       "parts"},
      {"optimize",
       [](const ScratchDir& folder) {
         const std::string steps = write_in(folder, "steps.json",
                                            R"([{"tool": "doc_open", "args": {"path": "doc.pdf"}},)"
                                            R"( {"tool": "doc_optimize", "args": {"doc": 1, "path": "small.pdf"}}])");
         return std::vector<std::string>{"run", "--script", steps, "--root", folder.path().string()};
       },
       ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const ScratchDir folder;
    write_in(folder, "doc.pdf", testkit::numbered_pdf(6));
    const fs::path written_in = folder / row.written_in;
    std::vector<std::string> killed = {"strace",      "-f", "-o", "/dev/null", "-e", "inject=fsync:signal=KILL:when=1",
                                       VL_CLI_PROGRAM};
    const std::vector<std::string> args = row.args(folder);
    killed.insert(killed.end(), args.begin(), args.end());
    const testkit::ProcessResult first = testkit::run_tool(killed);
    ASSERT_EQ(first.end, testkit::ProcessResult::End::Signalled) << first.describe() << first.err;
    ASSERT_FALSE(names_in(written_in, ".vellarin-tmp").empty()) << "killed before a temporary file was written";

    const testkit::ProcessResult next = run_cli(args);
    ASSERT_TRUE(next.ok()) << next.describe() << next.err;
    EXPECT_EQ(names_in(written_in, ".vellarin-tmp"), std::vector<std::string>{});
  }
}

TEST(TempLeftovers, AWritePastTheFileSizeLimitFailsAndRemovesItsOwn) {
  if (!testkit::tool_available("prlimit")) GTEST_SKIP() << "prlimit is not installed";
  const ScratchDir folder;
  const base::ByteVec original = testkit::numbered_pdf(400);
  const std::string doc = write_in(folder, "doc.pdf", original);
  // Room for a quarter of the new file.
  const std::string limit = "--fsize=" + std::to_string(original.size() / 4);
  const testkit::ProcessResult r =
      testkit::run_tool({"prlimit", limit, VL_CLI_PROGRAM, "edit", doc, "--rotate", "1:90", "--out", doc});
  EXPECT_TRUE(r.exited_with(1)) << r.describe();
  EXPECT_EQ(r.err, "vellarin-cli: " + doc + ": File too large\n");
  EXPECT_EQ(testkit::read_file(doc), original);
  EXPECT_EQ(names_in(folder.path(), ".vellarin-tmp"), std::vector<std::string>{});
}

}  // namespace
}  // namespace vl::cli
