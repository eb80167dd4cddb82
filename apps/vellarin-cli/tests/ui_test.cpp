// The ui command's checks that come before any connection: the control
// file, its privacy, its members and the key=value parameters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_test_support.hpp"

namespace vl::cli {
namespace {

using test::run_cli;
using test::write_in;

constexpr const char* kHint =
    "Start the app with a control file in a folder only you can write, such as `vellarin --control "
    "~/.vellarin-control.json`";

std::string private_file(const testkit::ScratchDir& folder, std::string_view name, std::string_view text) {
  const std::string path = write_in(folder, name, text);
  ::chmod(path.c_str(), 0600);
  return path;
}

TEST(UiCommand, ControlFileProblemsAreReportedBeforeConnecting) {
  testkit::ScratchDir folder;
  const std::string good = private_file(folder, "good.json", "{\"port\":1,\"token\":\"t\"}");
  const std::string shared = write_in(folder, "shared.json", "{\"port\":1,\"token\":\"t\"}");
  ::chmod(shared.c_str(), 0644);
  const std::string link = (folder / "link.json").string();
  std::filesystem::create_symlink(good, link);
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {{"ui", "state"}, "ui: missing --control FILE (start the app with `vellarin --control FILE`)"},
      {{"ui", "--control", shared, "state"}, shared + ": not private to you. " + kHint},
      {{"ui", "--control", link, "state"},
       link + ": is a symbolic link, which could point at another user's file. " + kHint},
      {{"ui", "--control", folder.path().string(), "state"}, folder.path().string() + ": not a regular file. " + kHint},
      {{"ui", "--control", private_file(folder, "big.json", std::string(70000, ' ')), "state"},
       (folder / "big.json").string() + ": too large for a control file (over 64 KiB)"},
      {{"ui", "--control", private_file(folder, "noport.json", "{\"token\":\"t\"}"), "state"},
       (folder / "noport.json").string() + ": no port"},
      {{"ui", "--control", private_file(folder, "bigport.json", "{\"port\":70000,\"token\":\"t\"}"), "state"},
       (folder / "bigport.json").string() + ": 70000 is not a port number"},
      {{"ui", "--control", private_file(folder, "notoken.json", "{\"port\":1}"), "state"},
       (folder / "notoken.json").string() + ": no token"},
      {{"ui", "--control", good},
       "ui: missing method (state, inspect, click, drag, type, key, command, commands, set, "
       "open, screenshot)"},
      {{"ui", "--control", good, "click", "label"}, "ui: expected key=value, got \"label\""},
  };
  for (const Row& row : rows) {
    const testkit::ProcessResult result = run_cli(row.args);
    EXPECT_TRUE(result.exited_with(1)) << result.describe();
    EXPECT_EQ(result.err, "vellarin-cli: " + row.message + "\n");
  }
}

TEST(UiCommand, NothingListeningNamesThePort) {
  testkit::ScratchDir folder;
  // Port 1 on the loopback: nothing of ours listens there.
  const std::string control = private_file(folder, "c.json", "{\"pid\":1,\"port\":1,\"token\":\"t\"}");
  const testkit::ProcessResult result = run_cli({"ui", "--control", control, "state"});
  EXPECT_TRUE(result.exited_with(1));
  EXPECT_EQ(result.err.rfind("vellarin-cli: can't reach the app on port 1: ", 0), 0u) << result.err;
}

}  // namespace
}  // namespace vl::cli
