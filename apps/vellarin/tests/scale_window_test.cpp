// The interface scale in the real window: --ui-scale draws the widgets
// larger, ui.set changes it at run time, and the control channel's
// rectangles and pointer positions stay in window points, so a click at a
// rectangle that ui.inspect gave lands on that widget at any scale.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

using Rect = std::array<float, 4>;

std::optional<Rect> rect_of(Client& client, const std::string& label) {
  const Json widgets = client.call("ui.inspect", {{"role", "button"}})["result"]["widgets"];
  for (const Json& widget : widgets) {
    if (widget.value("label", "") == label && widget.contains("rect")) return widget["rect"].get<Rect>();
  }
  return std::nullopt;
}

float width(const Rect& r) { return r[2] - r[0]; }

// The button's rectangle once its width differs from before (a frame or
// two after the scale changed); none when it never does.
std::optional<Rect> changed_rect(Client& client, const std::string& label, const Rect& before) {
  for (int wait = 0; wait < 100; ++wait) {
    const std::optional<Rect> now = rect_of(client, label);
    if (now && width(*now) != width(before)) return now;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

TEST(ScaleWindow, LargerInterfaceKeepsTheChannelInWindowPoints) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Home home;
  AppProcess app(home, {"--control", home.control_file().string(), "--ui-scale", "200", book.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  wait_for_page(*client);
  const std::optional<Rect> large = rect_of(*client, "Next page");
  ASSERT_TRUE(large);
  const Json window = client->call("ui.state")["result"]["window"];

  ASSERT_TRUE(client->call("ui.set", {{"key", "ui-scale"}, {"value", "auto"}}).contains("result"));
  const std::optional<Rect> normal = changed_rect(*client, "Next page", *large);
  ASSERT_TRUE(normal);
  EXPECT_NEAR(width(*large) / width(*normal), 2.0f, 0.15f);
  EXPECT_NEAR(((*large)[3] - (*large)[1]) / ((*normal)[3] - (*normal)[1]), 2.0f, 0.15f);
  EXPECT_EQ(client->call("ui.state")["result"]["window"], window);  // the window's own size is no scale's

  ASSERT_TRUE(client->call("ui.set", {{"key", "ui-scale"}, {"value", "200%"}}).contains("result"));
  const std::optional<Rect> again = changed_rect(*client, "Next page", *normal);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *large);
  // Inside the large button, away from where the small one was.
  const float x = (*again)[2] - 3, y = (*again)[3] - 3;
  ASSERT_FALSE(x < (*normal)[2] && y < (*normal)[3] && x > (*normal)[0] && y > (*normal)[1]);
  ASSERT_TRUE(client->call("ui.click", {{"x", x}, {"y", y}}).contains("result"));
  Json state;
  for (int wait = 0; wait < 100; ++wait) {
    state = client->call("ui.state")["result"];
    if (state["active"]["page"] == 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(state["active"]["page"], 2);
  client->call("ui.quit", Json::object());
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
