// Comment tools end to end: a rectangle dragged on a real page is drawn
// into the page in its red, the tool goes back to Select, and a click on
// the rectangle outlines it in the accent colour.
#include <gtest/gtest.h>

#include <thread>

#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

constexpr int kRectangleRed[3] = {227, 33, 33};  // a new rectangle's colour
constexpr int kAccent[3] = {20, 115, 230};       // the selection outline

std::size_t pixels_near(const Picture& picture, const int (&rgb)[3], int tolerance) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::size_t{picture.width} * picture.height; ++i) {
    const std::uint8_t* p = &picture.rgba[i * 4];
    bool near = true;
    for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - rgb[c]) <= tolerance;
    count += near;
  }
  return count;
}

TEST(CommentWindow, ADraggedRectangleIsDrawnOnThePageAndOutlinedOnceSelected) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Home home;
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  const Json state = wait_for_page(*client);
  const Json& page = state["active"]["pages_on_screen"][0];
  ASSERT_EQ(page["page"], 1);
  const float left = page["rect"][0], top = page["rect"][1];
  const float scale = (page["rect"][2].get<float>() - left) / 612;  // a US Letter page
  const auto screen = [&](double x, double y) {
    return std::array<float, 2>{static_cast<float>(left + x * scale), static_cast<float>(top + (792 - y) * scale)};
  };
  const auto json = [](std::array<float, 2> p) { return Json{p[0], p[1]}; };

  ASSERT_TRUE(client->call("ui.command", {{"id", "comment.square"}})["result"].is_object());
  EXPECT_EQ(client->call("ui.state")["result"]["quick_tool"], "square");
  ASSERT_TRUE(client->call("ui.drag", {{"from", json(screen(200, 400))}, {"to", json(screen(400, 300))}})["result"]
                  .is_object());
  EXPECT_EQ(wait_for_state(*client, [](const Json& s) { return s["quick_tool"] == "select"; })["quick_tool"], "select");

  // The page comes back drawn with the rectangle's left side in red.
  const std::array<float, 2> side = screen(200, 350);
  const Json on_side = Json::array({side[0] - 3, side[1] - 10, side[0] + 3, side[1] + 10});
  std::size_t red = 0;
  for (int attempt = 0; attempt < 100 && red == 0; ++attempt) {
    if (const std::optional<Picture> shot = screenshot(*client, on_side)) red = pixels_near(*shot, kRectangleRed, 40);
    if (red == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_GT(red, 0u);

  // Not selected yet, nothing is outlined just outside that side; a click
  // on the side selects the rectangle and outlines it there.
  const Json outside = Json::array({side[0] - 8, side[1] - 10, side[0] - 1, side[1] + 10});
  std::optional<Picture> before = screenshot(*client, outside);
  ASSERT_TRUE(before);
  EXPECT_EQ(pixels_near(*before, kAccent, 30), 0u);
  ASSERT_TRUE(client->call("ui.click", {{"x", side[0]}, {"y", side[1]}})["result"].is_object());
  std::optional<Picture> after = screenshot(*client, outside);
  ASSERT_TRUE(after);
  EXPECT_GT(pixels_near(*after, kAccent, 30), 0u);
  // The comment is an unsaved change: quitting asks first.
  EXPECT_EQ(client->call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  client->call("ui.click", {{"label", "Don't save"}});
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
