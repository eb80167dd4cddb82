// The interface scale in the real window: --ui-scale draws the widgets
// larger, ui.set changes it at run time, and the control channel's
// rectangles and pointer positions stay in window points, so a click at a
// rectangle that ui.inspect gave lands on that widget at any scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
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
  Window window({"--ui-scale", "200", book.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const std::optional<Rect> large = rect_of(*client, "Next page");
  ASSERT_TRUE(large);
  const Json frame = client->call("ui.state")["result"]["window"];

  ASSERT_TRUE(client->call("ui.set", {{"key", "ui-scale"}, {"value", "auto"}}).contains("result"));
  const std::optional<Rect> normal = changed_rect(*client, "Next page", *large);
  ASSERT_TRUE(normal);
  EXPECT_NEAR(width(*large) / width(*normal), 2.0f, 0.15f);
  EXPECT_NEAR(((*large)[3] - (*large)[1]) / ((*normal)[3] - (*normal)[1]), 2.0f, 0.15f);
  EXPECT_EQ(client->call("ui.state")["result"]["window"], frame);  // the window's own size is no scale's

  ASSERT_TRUE(client->call("ui.set", {{"key", "ui-scale"}, {"value", "200%"}}).contains("result"));
  const std::optional<Rect> again = changed_rect(*client, "Next page", *normal);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *large);
  // Inside the large button near its start (the rail ends before a wide
  // button does), away from where the small one was.
  const float x = (*again)[0] + 3, y = (*again)[3] - 3;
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
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

std::optional<Rect> widget_rect(const Json& widgets, const std::string& role, const std::string& label_start) {
  for (const Json& widget : widgets) {
    if (widget.value("role", "") == role && widget.value("label", "").starts_with(label_start) &&
        widget.contains("rect")) {
      return widget["rect"].get<Rect>();
    }
  }
  return std::nullopt;
}

// At large scales the fixed layout grows with the text: the title strip
// keeps its buttons above the page view, and a notice longer than the window is
// wide wraps inside it.
TEST(ScaleWindow, FixedLayoutGrowsWithTheScale) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* scale : {"200", "300"}) {
    SCOPED_TRACE(scale);
    Window window({"--ui-scale", scale, book.string()});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    const Json widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
    const std::optional<Rect> canvas = widget_rect(widgets, "Canvas", "Pages");
    ASSERT_TRUE(canvas);
    for (const char* button : {"Home", "Open", "Keyboard shortcuts"}) {
      const std::optional<Rect> r = widget_rect(widgets, "Button", button);
      ASSERT_TRUE(r) << button;
      EXPECT_LE((*r)[3], (*canvas)[1]) << button << " runs into the page view";
    }
    // The docking surface's tab bar is as much taller as the text. (At
    // 300 % the tools panel gives the page its room until its mode tab asks
    // for it.)
    ASSERT_TRUE(client->call("ui.click", {{"label", "All tools"}, {"role", "Tab"}}).contains("result"));
    std::optional<Rect> tools;
    for (int wait = 0; wait < 100 && !tools; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      tools = widget_rect(client->call("ui.inspect", Json::object())["result"]["widgets"], "Tab", "Tools");
    }
    ASSERT_TRUE(tools);
    EXPECT_NEAR((*tools)[3] - (*tools)[1], 26 * std::stof(scale) / 100, 1.0f);

    // Not a PDF, under a name long enough that its notice is wider than
    // the window on one line at these scales.
    const std::filesystem::path junk = window.home.path() / (std::string(150, 'n') + ".pdf");
    std::ofstream(junk) << "not a pdf";
    client->call("ui.open", {{"path", junk.string()}});
    // The notice's place once it holds still: an auto-sized window takes
    // its size a frame after it first appears, hidden until then.
    std::optional<Rect> notice, before;
    for (int wait = 0; wait < 100 && !(notice && notice == before); ++wait) {
      before = notice;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      notice =
          widget_rect(client->call("ui.inspect", {{"role", "label"}})["result"]["widgets"], "Label", "Couldn't open");
    }
    ASSERT_TRUE(notice);
    const Json frame = client->call("ui.state")["result"]["window"];
    EXPECT_GE((*notice)[0], 0);
    EXPECT_GE((*notice)[1], 0);
    EXPECT_LE((*notice)[2], frame["width"].get<float>());
    EXPECT_LE((*notice)[3], frame["height"].get<float>());
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

// The side panels' size limits grow with the scale too, and the document
// view keeps a readable width between them: at 200 % in a 1440 x 920
// window, beside the navigation rail, the minimums cannot all be met, so
// the tools panel gives way and the page has 40 % of the window or 320
// points, the larger, beside the inspector; at 300 % the inspector gives
// way too. The pages are drawn.
TEST(ScaleWindow, DocumentViewKeepsAReadableWidthBetweenTheLargerPanels) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* scale : {"200", "300"}) {
    SCOPED_TRACE(scale);
    const float factor = std::stof(scale) / 100;
    const bool inspector_stays = factor < 3;
    Window window({"--ui-scale", scale, book.string()}, {.size = {{1440, 920}}, .wait_for_page = false});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->call("ui.set", {{"key", "panel"}, {"value", "attachments"}}).contains("result"));
    std::optional<Rect> canvas, tools, inspector;
    for (int wait = 0; wait < 100 && !(canvas && (inspector.has_value() == inspector_stays)); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const Json widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
      canvas = widget_rect(widgets, "Canvas", "Pages");
      tools = widget_rect(widgets, "Tab", "Tools");
      inspector = widget_rect(widgets, "Tab", "Inspector");
    }
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(tools) << "the tools panel gave way";
    EXPECT_EQ(inspector.has_value(), inspector_stays);
    if (inspector) {
      EXPECT_LT((*canvas)[2], (*inspector)[0]);
    }
    const Json state = wait_for_page(*client);
    EXPECT_FALSE(state["active"]["pages_on_screen"].empty());
    EXPECT_EQ(state["window"]["width"], 1440);
    EXPECT_EQ(state["right_panel"], "Attachments") << "the settings keep the panel open";
    EXPECT_GE((*canvas)[2] - (*canvas)[0], std::max(0.4f * 1440, 320 * factor) - 1);
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

// A dialog taller than a small window at twice the size scrolls its body:
// its closing button stays inside the window, where a click reaches it.
TEST(ScaleWindow, DialogsKeepTheirClosingRowInSightAtTwiceTheSize) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({"--ui-scale", "200", book.string()}, {.size = std::array<int, 2>{1440, 920}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const Json shown = client->call("ui.state")["result"]["window"];
  const float bottom = shown["height"].get<float>(), right = shown["width"].get<float>();
  const struct {
    const char* command;
    const char* dialog;
    const char* closing;
  } dialogs[] = {
      {"a11y.check", "AccessibilityOptions", "Start Checking"},
      {"edit.header_footer", "Marks", "OK"},
      {"actions.wizard", "ActionWizard", "Start"},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.command);
    ASSERT_TRUE(client->call("ui.command", {{"id", d.command}}).contains("result"));
    const auto opened = [&](const Json& s) {
      return s["dialog"].is_string() && s["dialog"].get<std::string>().starts_with(d.dialog);
    };
    ASSERT_TRUE(opened(wait_for_state(*client, opened)));
    // Once the dialog took its size: the button where it was the time before.
    std::optional<Rect> closing, before;
    for (int wait = 0; wait < 100 && (!closing || closing != before); ++wait) {
      before = closing;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      closing = rect_of(*client, d.closing);
    }
    ASSERT_TRUE(closing);
    EXPECT_GE((*closing)[1], 0);
    EXPECT_LE((*closing)[3], bottom);
    EXPECT_LE((*closing)[2], right);
    ASSERT_TRUE(client->call("ui.key", {{"key", "Escape"}}).contains("result"));
    wait_for_state(*client, [](const Json& s) { return s["dialog"].is_null(); });
  }
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
