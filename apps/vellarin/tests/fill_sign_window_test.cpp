// Fill & Sign in the real window: with the check mark tool a click on a
// blank page draws a check mark there, centred on the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

// The dark pixels of a picture and the middle of the box around them.
struct Ink {
  std::size_t count = 0;
  float x = 0;
  float y = 0;
};

Ink ink_of(const Picture& picture) {
  Ink ink;
  std::uint32_t x0 = picture.width, y0 = picture.height, x1 = 0, y1 = 0;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      if (p[0] > 100 || p[1] > 100 || p[2] > 100) continue;
      ++ink.count;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (ink.count > 0) {
    ink.x = (static_cast<float>(x0) + static_cast<float>(x1) + 1) / 2;
    ink.y = (static_cast<float>(y0) + static_cast<float>(y1) + 1) / 2;
  }
  return ink;
}

TEST(FillSignWindow, ACheckMarkIsDrawnWhereThePageWasClicked) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "blank.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document(""))));
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  const Json state = wait_for_page(*client);
  const Json& page = state["active"]["pages_on_screen"][0];
  const float left = page["rect"][0], top = page["rect"][1];
  const float scale = (page["rect"][2].get<float>() - left) / 612;  // a US Letter page

  ASSERT_TRUE(client->call("ui.command", {{"id", "sign.fill.check"}})["result"].is_object());
  EXPECT_EQ(client->call("ui.state")["result"]["quick_tool"], "fill-check");
  // The point 200, 600 of the page, and the square of 40 points around it.
  const float x = left + 200 * scale, y = top + (792 - 600) * scale;
  const Json around = Json::array({x - 20, y - 20, x + 20, y + 20});
  const std::optional<Picture> before = screenshot(*client, around);
  ASSERT_TRUE(before);
  EXPECT_EQ(ink_of(*before).count, 0u);

  ASSERT_TRUE(
      client->call("ui.drag", {{"from", Json::array({x, y})}, {"to", Json::array({x, y})}})["result"].is_object());
  const Json edited = wait_for_state(*client, [](const Json& st) { return st["documents"][0]["dirty"] == true; });
  EXPECT_EQ(edited["documents"][0]["dirty"], true);
  // The page is drawn again with its new mark.
  Ink ink;
  std::optional<Picture> after;
  for (int attempt = 0; attempt < 100 && ink.count == 0; ++attempt) {
    after = screenshot(*client, around);
    ASSERT_TRUE(after);
    ink = ink_of(*after);
    if (ink.count == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GT(ink.count, 10u);
  // Centred on the click within a few pixels: the mark's 12 points fill
  // less than half the square.
  const float per_point = static_cast<float>(after->width) / 40;
  EXPECT_NEAR(ink.x / per_point, 20, 3);
  EXPECT_NEAR(ink.y / per_point, 20, 3);
  // Unsaved, the quit asks first.
  EXPECT_EQ(client->call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  wait_for_state(*client, [](const Json& state) { return state["close_prompt"] == true; });
  client->call("ui.click", {{"label", "Don't save"}});
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
