// The desktop entry as a user's system uses it after install: put in the
// user's data folder and made the default for PDF files with xdg-mime,
// xdg-open of a PDF file starts vellarin on it, which hands the file to
// the window already running.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Runs a program with the home's environment and nothing else, as the
// window itself was started.
testkit::ProcessResult run_in(const Home& home, const std::vector<std::string>& argv) {
  std::vector<std::string> command = {"env", "-i"};
  for (const std::string& setting : home.environment()) command.push_back(setting);
  command.insert(command.end(), argv.begin(), argv.end());
  return testkit::run_tool(command, {.seconds = 60});
}

TEST(DesktopEntry, XdgOpenHandsAPdfToTheRunningWindow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("MANIFEST.tsv"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("xdg-open") || !testkit::tool_available("xdg-mime")) {
    GTEST_SKIP() << "xdg-utils is not installed";
  }
  // `vellarin` on PATH, as the entry's Exec line names it.
  const testkit::ScratchDir programs;
  fs::create_symlink(VL_VELLARIN, programs.path() / "vellarin");
  Window window({corpus_file("pdfjs__tracemonkey.pdf").string()}, {.programs = programs.path()});
  ASSERT_TRUE(window.client) << "the window did not start";
  Home& home = window.home;
  const fs::path applications = home.path() / "data" / "applications";
  fs::create_directories(applications);
  fs::copy_file(VL_DESKTOP_ENTRY, applications / "vellarin.desktop");
  home.add_environment("XDG_CONFIG_HOME=" + (home.path() / "config").string());

  const testkit::ProcessResult set = run_in(home, {"xdg-mime", "default", "vellarin.desktop", "application/pdf"});
  ASSERT_TRUE(set.ok()) << set.describe() << ": " << set.err;
  const testkit::ProcessResult query = run_in(home, {"xdg-mime", "query", "default", "application/pdf"});
  EXPECT_EQ(query.out, "vellarin.desktop\n") << query.err;

  // A name with spaces, in a folder with spaces, as file managers pass them.
  const fs::path papers = home.path() / "my papers";
  fs::create_directories(papers);
  fs::copy_file(corpus_file("pdfjs__freeculture.pdf"), papers / "free culture.pdf");
  const testkit::ProcessResult opened = run_in(home, {"xdg-open", (papers / "free culture.pdf").string()});
  EXPECT_TRUE(opened.ok()) << opened.describe() << ": " << opened.err;

  const Json state = wait_for_state(*window.client, [](const Json& s) { return s["documents"].size() == 2; });
  ASSERT_EQ(state["documents"].size(), 2u) << state.dump();
  EXPECT_EQ(state["documents"][1]["name"], "free culture.pdf");
  EXPECT_EQ(state["documents"][1]["active"], true);
  EXPECT_TRUE(window.app->running());
}

}  // namespace
}  // namespace vl::gui_test
