// Anything but a regular file is refused at once by every command that
// reads one, and never read: a pipe nobody writes to would hold the
// command for ever, /dev/zero never ends, /dev/null and a folder hold no
// document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "sample_pdf.hpp"

namespace vl::cli {
namespace {

using test::path_in;
using test::run_cli;
using test::write_in;
using testkit::ScratchDir;

TEST(SpecialFiles, EveryCommandRefusesWhatIsNoRegularFileAtOnce) {
  ScratchDir folder;
  const std::string good = write_in(folder, "good.pdf", sample::make_sample_pdf());
  const std::string fifo = path_in(folder, "fifo.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = path_in(folder, "out.pdf");
  const std::string parts = path_in(folder, "parts");
  const std::vector<std::vector<std::string>> commands = {
      {"info", "@"},
      {"text", "@"},
      {"render", "@", "--page", "1", "--out", path_in(folder, "out.png")},
      {"edit", "@", "--out", out, "--title", "T"},
      {"extract", "@", "--pages", "1", "--out", out},
      {"split", "@", "--every", "1", "--out-dir", parts},
      {"combine", good, "@", "--out", out},
  };
  for (const std::string& special :
       {fifo, std::string("/dev/zero"), std::string("/dev/null"), folder.path().string()}) {
    for (std::vector<std::string> args : commands) {
      for (std::string& arg : args) {
        if (arg == "@") arg = special;
      }
      SCOPED_TRACE(args[0] + " " + special);
      const testkit::ProcessResult r = run_cli(args, 30);
      EXPECT_TRUE(r.exited_with(1)) << r.describe();
      EXPECT_NE(r.err.find(special + ": not a regular file"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(out));
      EXPECT_FALSE(std::filesystem::exists(parts));
    }
  }
}

}  // namespace
}  // namespace vl::cli
