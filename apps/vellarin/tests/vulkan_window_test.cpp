// The window drawn with Vulkan, under Xvfb on Mesa's lavapipe (a device
// of type CPU): it draws the page as the program's own CPU drawing does
// and tells the user it draws without a graphics processor. By default
// Vulkan that does not start (no driver) gives way to OpenGL, with an
// error line in the log; insisted on, it ends the run with status 1.
#include <gtest/gtest.h>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

constexpr const char* kLavapipe = "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
constexpr const char* kNoDriver = "VK_ICD_FILENAMES=/nonexistent/icd.json";
constexpr const char* kSoftwareNotice =
    "Vellarin is drawing without a graphics processor, so it may be slow. Updating the graphics driver may help.";

bool have_lavapipe() { return std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"); }

// The last "renderer: …" line of the log, empty when there is none.
std::string renderer_line(const std::string& log) {
  const std::size_t at = log.rfind("renderer: ");
  return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
}

struct Drawn {
  std::optional<Picture> page;
  Json notice;
  std::string log;
};

// The first page of the file as the window shows it, with these settings,
// once the log holds awaited (none: at once).
Drawn draw_page(const std::vector<std::string>& settings, const std::filesystem::path& file,
                const std::string& awaited = "") {
  Home home;
  for (const std::string& setting : settings) home.add_environment(setting);
  AppProcess app(home, {"--control", home.control_file().string(), "--new-window", file.string()});
  Drawn drawn;
  std::optional<Client> client = connect(home);
  if (!client) return drawn;
  const Json state = wait_for_page(*client);
  if (!awaited.empty()) wait_for_log(home, awaited);
  drawn.page = screenshot(*client, state["active"]["pages_on_screen"][0]["rect"]);
  drawn.notice = client->call("ui.state")["result"]["notice"];
  client->call("ui.quit", Json::object());
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
  drawn.log = testkit::read_text(home.log_file());
  return drawn;
}

TEST(VulkanWindow, DrawsThePageAsTheCpuDoesAndSaysItHasNoGraphicsProcessor) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!have_lavapipe()) GTEST_SKIP() << "no lavapipe (mesa-vulkan-drivers)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  const Drawn cpu = draw_page({"VELLARIN_RENDERER=cpu"}, file);
  const Drawn vulkan = draw_page({"VELLARIN_RENDERER=vulkan", kLavapipe}, file);
  ASSERT_TRUE(cpu.page && vulkan.page);
  const std::string line = renderer_line(vulkan.log);
  EXPECT_TRUE(line.starts_with("renderer: vulkan; adapter: llvmpipe")) << line;
  EXPECT_NE(line.find(" (Vulkan, Cpu); maxImageDimension2D: "), std::string::npos) << line;
  EXPECT_NE(vulkan.log.find("vellarin: drawing on llvmpipe"), std::string::npos) << vulkan.log;
  EXPECT_EQ(vulkan.notice, kSoftwareNotice);
  ASSERT_EQ(vulkan.page->width, cpu.page->width);
  ASSERT_EQ(vulkan.page->height, cpu.page->height);
  const std::uint64_t off = pixels_off(*vulkan.page, *cpu.page, kGoldenTolerance);
  EXPECT_LE(static_cast<double>(off), kGoldenShare * vulkan.page->width * vulkan.page->height) << off;
  // The page is drawn, not the window's grey.
  EXPECT_EQ(vulkan.page->rgba[0], 255);
}

TEST(VulkanWindow, ByDefaultVulkanWithoutADriverGivesWayToOpenGl) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  // Told which Vulkan drivers to use, the program tries Vulkan first.
  // OpenGL takes over from the first frames once its context is made.
  const Drawn drawn = draw_page({kNoDriver}, file, "renderer: OpenGL ");
  ASSERT_TRUE(drawn.page);
  EXPECT_NE(drawn.log.find("ERROR [main] vellarin: the Vulkan renderer didn't start (Vulkan: no driver); starting "
                           "with OpenGL instead. Setting VELLARIN_RENDERER to gl skips Vulkan."),
            std::string::npos)
      << drawn.log;
  EXPECT_TRUE(renderer_line(drawn.log).starts_with("renderer: OpenGL ")) << drawn.log;
  EXPECT_EQ(drawn.page->rgba[0], 255);
}

TEST(VulkanWindow, InsistedOnVulkanThatCannotStartEndsTheRun) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  std::vector<std::string> environment = home.environment();
  environment.push_back("VELLARIN_RENDERER=vulkan");
  environment.push_back(kNoDriver);
  const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN}, {.seconds = 60, .environment = environment});
  EXPECT_TRUE(run.exited_with(1)) << run.describe();
  EXPECT_NE(run.err.find("Error: Vulkan: no driver\n"), std::string::npos) << run.err;
  EXPECT_EQ(testkit::read_text(home.log_file()).find("starting with OpenGL"), std::string::npos);
}

}  // namespace
}  // namespace vl::gui_test
