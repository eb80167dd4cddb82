// What draws the window. Under Xvfb, a display without direct rendering,
// the program draws the pixels itself into shared memory and loads no GL
// driver. With OpenGL (named, or after Vulkan did not start) it draws its
// first frames itself while the OpenGL context (llvmpipe here) is made,
// then with OpenGL; on a 16-bit display it cannot draw itself it takes
// OpenGL from the start. Where no context can be made (Mesa told to use
// indirect rendering, which the X server refuses) for a renderer named by
// VELLARIN_RENDERER, or on the 16-bit display, it says "no GPU can draw to
// this window" in its log and on standard error and ends with status 1;
// OpenGL that came by default gives way to 3.0, then to its own drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

// The last "renderer: …" line of the log, empty when there is none.
std::string renderer_line(const std::string& log) {
  const std::size_t at = log.rfind("renderer: ");
  return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
}

// The process's mappings (every library it loaded), once it is up.
std::string mappings(pid_t pid) { return testkit::read_text("/proc/" + std::to_string(pid) + "/maps"); }

TEST(RendererWindow, NoContextForTheWindowIsSaidAndEndsTheRun) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  OwnDisplay shallow(OwnDisplay::shallow());
  ASSERT_FALSE(shallow.name().empty()) << "Xvfb did not start";
  const struct {
    std::string renderer;  // VELLARIN_RENDERER; empty: the default choice
    bool shallow;          // on the 16-bit display
    std::string considered;
  } rows[] = {{"", true, "2"}, {"core", false, "1"}, {"gl", false, "1"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.renderer + (row.shallow ? " on 16 bits" : ""));
    Home home;
    std::vector<std::string> environment = home.environment();
    environment.push_back("LIBGL_ALWAYS_INDIRECT=1");
    environment.push_back("VELLARIN_RENDERER=" + row.renderer);
    if (row.shallow) std::erase_if(environment, [](const std::string& s) { return s.starts_with("DISPLAY="); });
    if (row.shallow) environment.push_back("DISPLAY=" + shallow.name());
    const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN}, {.seconds = 60, .environment = environment});
    EXPECT_TRUE(run.exited_with(1)) << run.describe();
    // The log goes to its file; the terminal gets the one message unless
    // VELLARIN_LOG asks for the log there too.
    EXPECT_TRUE(run.err.ends_with("Error: no GPU can draw to this window\n")) << run.err;
    EXPECT_EQ(run.err.find("were considered"), std::string::npos) << run.err;
    const std::string log = testkit::read_text(home.log_file());
    EXPECT_NE(log.find("no GPU can draw to this window; " + row.considered + " were considered"), std::string::npos)
        << log;
    environment.push_back("VELLARIN_LOG=warn");
    const testkit::ProcessResult asked = testkit::run_tool({VL_VELLARIN}, {.seconds = 60, .environment = environment});
    EXPECT_NE(asked.err.find("no GPU can draw to this window; " + row.considered + " were considered"),
              std::string::npos)
        << asked.err;
  }
}

// Vulkan told of a driver that is not there gives way to OpenGL, which
// takes over from the first frames drawn on the CPU, or, where it cannot
// start either, leaves the window drawn on the CPU.
TEST(RendererWindow, OpenGlAfterVulkanGivesWayTo30ThenToTheCpu) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  const struct {
    std::string mesa;  // what Mesa is told
    std::string told;  // in the log
    std::string renderer;
  } rows[] = {{"MESA_GL_VERSION_OVERRIDE=3.0", "the OpenGL 3.3 core renderer didn't start (", "renderer: OpenGL 3.0 "},
              {"LIBGL_ALWAYS_INDIRECT=1", "the OpenGL 3.0 renderer didn't start (", "renderer: CPU (X shared memory)"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mesa);
    Home home;
    home.add_environment("VK_ICD_FILENAMES=/nonexistent/icd.json");
    home.add_environment(row.mesa);
    AppProcess app(home, {"--control", home.control_file().string(), "--new-window", file.string()});
    std::optional<Client> client = connect(home);
    ASSERT_TRUE(client);
    wait_for_page(*client);
    const std::string log = wait_for_log(home, row.renderer == "renderer: CPU (X shared memory)"
                                                   ? "); the window goes on drawing on the CPU"
                                                   : row.renderer);
    EXPECT_NE(log.find("the Vulkan renderer didn't start ("), std::string::npos) << log;
    EXPECT_NE(log.find(row.told), std::string::npos) << log;
    const std::optional<Picture> drawn = screenshot(*client);
    ASSERT_TRUE(drawn);
    const std::optional<ShownPixels> shown = x_window_pixels(app.pid(), std::getenv("DISPLAY"));
    ASSERT_TRUE(shown);
    ASSERT_EQ(static_cast<std::uint32_t>(shown->width), drawn->width);
    EXPECT_EQ(pixels_off(*drawn, Picture{drawn->width, drawn->height, shown->rgba}, 0), 0u);
    client->call("ui.quit", Json::object());
    EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
    EXPECT_TRUE(renderer_line(testkit::read_text(home.log_file())).starts_with(row.renderer)) << row.renderer;
  }
}

TEST(RendererWindow, TheRendererThatDrawsIsLoggedAndOnlyOpenGlLoadsItsDriver) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  OwnDisplay shallow(OwnDisplay::shallow());
  ASSERT_FALSE(shallow.name().empty()) << "Xvfb did not start";
  const struct {
    std::vector<std::string> environment;
    std::string renderer;  // how the line begins
    bool gl_driver;        // whether Mesa's driver is loaded
  } rows[] = {
      {{}, "renderer: CPU (X shared memory)", false},
      {{"VELLARIN_RENDERER=cpu"}, "renderer: CPU (X shared memory)", false},
      {{"VELLARIN_RENDERER=core"}, "renderer: OpenGL ", true},
      {{"DISPLAY=" + shallow.name()}, "renderer: OpenGL ", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.renderer + (row.environment.empty() ? "" : " with " + row.environment[0]));
    Home home;
    for (const std::string& setting : row.environment) home.add_environment(setting);
    AppProcess app(home, {"--control", home.control_file().string(), "--new-window"});
    std::optional<Client> client = connect(home);
    ASSERT_TRUE(client);
    // OpenGL takes over from the first frames once its context is made.
    if (row.gl_driver) wait_for_log(home, "renderer: OpenGL");
    const std::string maps = mappings(app.pid());
    client->call("ui.quit", Json::object());
    EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
    const std::string line = renderer_line(testkit::read_text(home.log_file()));
    EXPECT_TRUE(line.starts_with(row.renderer)) << line;
    // OpenGL's line names the version, then the device in parentheses
    // (llvmpipe under Xvfb).
    EXPECT_TRUE(line.ends_with(")")) << line;
    EXPECT_EQ(maps.find("_dri.so") != std::string::npos, row.gl_driver) << line;
  }
}

// What the window drew reaches the screen: the X server shows the pixels a
// screenshot reads, whether they are handed over in shared memory, sent
// over the connection (a server without MIT-SHM) or drawn by OpenGL or
// Vulkan.
TEST(RendererWindow, TheServerShowsThePixelsTheWindowDrew) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  OwnDisplay unshared({"-screen", "0", "1920x1200x24", "-extension", "MIT-SHM"});
  ASSERT_FALSE(unshared.name().empty()) << "Xvfb did not start";
  const char* ours = std::getenv("DISPLAY");
  const struct {
    std::string display;
    std::string renderer_setting;
    std::string renderer;
  } rows[] = {
      {ours, "", "renderer: CPU (X shared memory)"},
      {unshared.name(), "", "renderer: CPU (X images)"},
      {ours, "core", "renderer: OpenGL "},
      {ours, "vulkan", "renderer: vulkan; "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.renderer);
    // Vulkan draws here on Mesa's lavapipe.
    if (row.renderer_setting == "vulkan" && !std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json")) {
      continue;
    }
    Home home;
    home.add_environment("DISPLAY=" + row.display);
    home.add_environment("VELLARIN_RENDERER=" + row.renderer_setting);
    AppProcess app(home, {"--control", home.control_file().string(), "--new-window", file.string()});
    std::optional<Client> client = connect(home);
    ASSERT_TRUE(client);
    wait_for_page(*client);
    if (row.renderer_setting == "core") wait_for_log(home, "renderer: OpenGL");
    const std::optional<Picture> drawn = screenshot(*client);
    ASSERT_TRUE(drawn);
    const std::optional<ShownPixels> shown = x_window_pixels(app.pid(), row.display);
    ASSERT_TRUE(shown);
    client->call("ui.quit", Json::object());
    EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
    const std::string line = renderer_line(testkit::read_text(home.log_file()));
    EXPECT_TRUE(line.starts_with(row.renderer)) << line;
    ASSERT_EQ(static_cast<std::uint32_t>(shown->width), drawn->width);
    ASSERT_EQ(static_cast<std::uint32_t>(shown->height), drawn->height);
    const Picture on_screen{drawn->width, drawn->height, shown->rgba};
    EXPECT_EQ(pixels_off(*drawn, on_screen, 0), 0u);
  }
}

// Once OpenGL has taken over from the first frames drawn on the CPU, a size
// the window system gives the window is what OpenGL draws and shows.
TEST(RendererWindow, OpenGlThatTookOverFollowsANewSize) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  Home home;
  home.add_environment("VELLARIN_RENDERER=core");
  AppProcess app(home, {"--control", home.control_file().string(), "--new-window", file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  wait_for_page(*client);
  wait_for_log(home, "renderer: OpenGL ");
  ASSERT_EQ(x_resize(app.pid(), 900, 600), "");
  // The new size drawn through and settled: the pages on screen each with
  // its own image at the frame's scale, nothing asked of the renderer, and
  // the same a poll later (the fit to the new width may take a frame more),
  // so that no later image changes the frame between the two pictures.
  Json last_pages;
  const Json state = wait_for_state(*client, [&last_pages](const Json& s) {
    const Json& pages = s["active"]["pages_on_screen"];
    const bool settled = s["window"]["width"] == 900 && pages.is_array() && !pages.empty() &&
                         s["active"]["raster_memory"]["pending_requests"] == 0 &&
                         std::all_of(pages.begin(), pages.end(), [](const Json& p) { return p["drawn"] == true; });
    const bool same = settled && pages == last_pages;
    last_pages = pages;
    return same;
  });
  EXPECT_EQ(state["window"]["height"], 600);
  const std::optional<Picture> drawn = screenshot(*client);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->width, 900u);
  EXPECT_EQ(drawn->height, 600u);
  const std::optional<ShownPixels> shown = x_window_pixels(app.pid(), std::getenv("DISPLAY"));
  ASSERT_TRUE(shown);
  ASSERT_EQ(static_cast<std::uint32_t>(shown->width), drawn->width);
  ASSERT_EQ(static_cast<std::uint32_t>(shown->height), drawn->height);
  EXPECT_EQ(pixels_off(*drawn, Picture{drawn->width, drawn->height, shown->rgba}, 0), 0u);
  client->call("ui.quit", Json::object());
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_TRUE(renderer_line(testkit::read_text(home.log_file())).starts_with("renderer: OpenGL "));
}

}  // namespace
}  // namespace vl::gui_test
