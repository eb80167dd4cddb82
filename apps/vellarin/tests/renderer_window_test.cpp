// A display where no OpenGL context can be made for the window: Mesa told
// to use indirect rendering, which the X server refuses. The program tries
// both of its renderers, says "no GPU can draw to this window" in its log
// and on standard error, and ends with status 1; with a context it logs
// the renderer that draws, the GL renderer string naming the device.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RendererWindow, NoContextForTheWindowIsSaidAndEndsTheRun) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const struct {
    std::string renderer;  // VELLARIN_RENDERER; empty: both renderers are tried
    std::string considered;
  } rows[] = {{"", "2"}, {"gl", "1"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.renderer);
    Home home;
    std::vector<std::string> environment = home.environment();
    environment.push_back("LIBGL_ALWAYS_INDIRECT=1");
    environment.push_back("VELLARIN_RENDERER=" + row.renderer);
    const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN}, {.seconds = 60, .environment = environment});
    EXPECT_TRUE(run.exited_with(1)) << run.describe();
    EXPECT_NE(run.err.find("\nError: no GPU can draw to this window\n"), std::string::npos) << run.err;
    const std::string log = read_all(home.log_file());
    EXPECT_NE(log.find("no GPU can draw to this window; " + row.considered + " were considered"), std::string::npos)
        << log;
  }
}

TEST(RendererWindow, TheRendererThatDrawsIsLogged) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Window window({}, {.wait_for_page = false});
  ASSERT_TRUE(window.client);
  window.client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  const std::string log = read_all(window.home.log_file());
  const std::size_t at = log.find("renderer: OpenGL ");
  ASSERT_NE(at, std::string::npos) << log;
  // The version, then the device in parentheses (llvmpipe under Xvfb).
  const std::string line = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(line.find(" ("), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(")")) << line;
}

}  // namespace
}  // namespace vl::gui_test
