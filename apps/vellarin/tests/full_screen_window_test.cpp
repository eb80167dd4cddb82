// Full screen in the real window: the command makes the window fill the
// screen with the pages alone, and Escape gives it its size and its bars
// from before back.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

// Whether inspect lists a widget of that label.
bool listed(Client& client, const std::string& label) {
  const Json answer = client.call("ui.inspect", {{"limit", 1000}});
  for (const Json& w : answer["result"]["widgets"]) {
    if (w.value("label", "") == label) return true;
  }
  return false;
}

// The window's size in pixels once it equals or leaves `size`, as wanted.
std::array<std::uint32_t, 2> wait_for_size(Client& client, std::array<std::uint32_t, 2> size, bool equal) {
  std::array<std::uint32_t, 2> shown{};
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (const std::optional<Picture> picture = screenshot(client)) shown = {picture->width, picture->height};
    if ((shown == size) == equal) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return shown;
}

TEST(FullScreenWindow, TheCommandFillsTheScreenAndEscapeGivesTheWindowBack) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "page.pdf";
  {
    const base::ByteVec bytes = testkit::text_pdf({"Full screen"});
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  wait_for_page(*client);
  const std::optional<Picture> before = screenshot(*client);
  ASSERT_TRUE(before);
  const std::array<std::uint32_t, 2> windowed{before->width, before->height};
  // The virtual screen the window tests run on.
  const std::array<std::uint32_t, 2> screen{1920, 1200};
  ASSERT_NE(windowed, screen);

  for (const char* bar : {"Home", "Find tools and commands", "Attachments"}) EXPECT_TRUE(listed(*client, bar)) << bar;
  ASSERT_TRUE(client->call("ui.command", {{"id", "view.full_screen"}})["result"].is_object());
  EXPECT_EQ(wait_for_size(*client, screen, true), screen);
  for (const char* bar : {"Home", "Find tools and commands", "Attachments"}) EXPECT_FALSE(listed(*client, bar)) << bar;
  const std::optional<Picture> full = screenshot(*client);
  ASSERT_TRUE(full);
  std::filesystem::create_directories(VL_GOLDEN_OUT);
  write_png(std::filesystem::path(VL_GOLDEN_OUT) / "full_screen.png", *full);
  ASSERT_TRUE(client->call("ui.key", {{"key", "Escape"}}).contains("result"));
  EXPECT_EQ(wait_for_size(*client, screen, false), windowed);
  EXPECT_TRUE(listed(*client, "Home"));
  client->call("ui.quit", Json::object());
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
