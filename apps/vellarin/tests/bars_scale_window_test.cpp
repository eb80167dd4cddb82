// Every bar and strip of the window lays out inside it at interface scales
// from 50 to 300 %, in the light and the dark theme: no widget's
// rectangle leaves the window, the quick tool strip keeps all of its
// buttons clear of the pages' left edge, and every side panel can be
// opened from the rail. In a narrow window the mode bar's controls do not
// run into each other and every mode can still be chosen. Each layout is saved as a picture in the build's
// golden-diffs folder, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <string_view>

#include "golden.hpp"
#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

using Rect = std::array<float, 4>;

// The pages' views scroll up and down: a page's picture, its card in the
// grid and the insert mark before it may run past the window's bottom,
// cut off by the view, but never past its sides.
bool scrolls(const Json& widget) {
  static const std::regex content("Page [0-9]+|Insert a file before page [0-9]+");
  return std::regex_match(widget.value("label", ""), content);
}

// The widgets whose rectangle runs outside a window of that size.
std::vector<std::string> outside(const Json& widgets, float width, float height) {
  std::vector<std::string> out;
  for (const Json& widget : widgets) {
    if (!widget.contains("rect") || widget.value("role", "") == "Window") continue;
    const Rect r = widget["rect"].get<Rect>();
    const bool below = !scrolls(widget) && (r[1] < -0.5f || r[3] > height + 0.5f);
    if (r[0] < -0.5f || r[2] > width + 0.5f || below) {
      out.push_back(widget.value("role", "") + " \"" + widget.value("label", "") + "\" " + Json(r).dump());
    }
  }
  return out;
}

// The rects of the widgets with those labels, skipping those of a role
// (the "Pages" menu beside the pages' view).
std::vector<Rect> rects_of(const Json& widgets, const std::vector<std::string>& labels, std::string_view except = {}) {
  std::vector<Rect> found;
  for (const std::string& label : labels) {
    for (const Json& widget : widgets) {
      if (widget.value("label", "") == label && widget.contains("rect") && widget.value("role", "") != except)
        found.push_back(widget["rect"].get<Rect>());
    }
  }
  return found;
}

// The widgets once the menu of the button is open: a menu is laid out in
// its first frame and shown from the next.
Json opened_menu(Client& client, const std::string& button, float width, float height) {
  EXPECT_TRUE(client.call("ui.click", {{"label", button}})["result"].is_object()) << button;
  Json menu;
  for (int frame = 0; frame < 3; ++frame) {
    menu = client.call("ui.inspect", Json::object())["result"]["widgets"];
    if (outside(menu, width, height).empty()) break;
  }
  return menu;
}

void keep_picture(Client& client, const std::string& name) {
  if (const std::optional<Picture> shot = screenshot(client)) {
    std::filesystem::create_directories(VL_GOLDEN_OUT);
    write_png(std::filesystem::path(VL_GOLDEN_OUT) / (name + ".png"), *shot);
  }
}

TEST(BarsScaleWindow, EveryBarFitsTheWindowAtEachScale) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::vector<std::string> strip_labels = {"Select (V)", "Hand (H)", "Add a sticky note",
                                                 "Highlight",  "Draw",     "Fill & Sign"};
  for (const char* scale : {"50", "100", "150", "200", "300"}) {
    for (const char* theme : {"light", "dark"}) {
      const std::string name = std::string("bars-") + scale + "-" + theme;
      SCOPED_TRACE(name);
      Window window({"--ui-scale", scale, "--theme", theme, book.string()}, {.size = {{1440, 920}}});
      std::optional<Client>& client = window.client;
      ASSERT_TRUE(client);
      const Json frame = client->call("ui.state")["result"]["window"];
      const float width = frame["width"].get<float>(), height = frame["height"].get<float>();

      Json widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
      EXPECT_EQ(outside(widgets, width, height), std::vector<std::string>{});
      // The strip floats over the pages' view, all of it inside.
      // Not the tool hub's link of the same title as the strip's Fill & Sign.
      const std::vector<Rect> strip = rects_of(widgets, strip_labels, "Link");
      EXPECT_EQ(strip.size(), strip_labels.size());
      const std::vector<Rect> canvas = rects_of(widgets, {"Pages"}, "Button");
      ASSERT_EQ(canvas.size(), 1u);
      for (const Rect& r : strip) {
        EXPECT_TRUE(r[0] >= canvas[0][0] && r[1] >= canvas[0][1] && r[2] <= canvas[0][2] && r[3] <= canvas[0][3])
            << Json(r).dump() << " outside the pages' view " << Json(canvas[0]).dump();
      }
      keep_picture(*client, name + "-pages");
      // Each panel has its button on the rail, or a row in the menu of the
      // rail's last button when they do not all fit; the last one opens
      // from there, and closes again the same way.
      const std::vector<std::string> panels = {"Comments", "Bookmarks",   "Page thumbnails", "Form fields",
                                               "Layers",   "Attachments", "Signatures"};
      const std::size_t on_rail = rects_of(widgets, panels, "Tab").size();
      if (on_rail < panels.size()) {
        ASSERT_EQ(rects_of(widgets, {"More panels"}).size(), 1u);
        const Json menu = opened_menu(*client, "More panels", width, height);
        EXPECT_EQ(rects_of(menu, panels, "Tab").size(), panels.size()) << on_rail << " on the rail";
        EXPECT_EQ(outside(menu, width, height), std::vector<std::string>{});
        keep_picture(*client, name + "-more-panels");
        ASSERT_TRUE(client->call("ui.click", {{"label", "Signatures"}})["result"].is_object());
        EXPECT_EQ(
            wait_for_state(*client, [](const Json& s) { return s["right_panel"] == "Signatures"; })["right_panel"],
            "Signatures");
        ASSERT_TRUE(client->call("ui.click", {{"label", "More panels"}})["result"].is_object());
        ASSERT_TRUE(client->call("ui.click", {{"label", "Signatures"}})["result"].is_object());
        EXPECT_EQ(wait_for_state(*client, [](const Json& s) { return s["right_panel"].is_null(); })["right_panel"],
                  nullptr);
      }

      ASSERT_TRUE(client->call("ui.command", {{"id", "page.organize"}})["result"].is_object());
      wait_for(*client, [](const Json& a) { return a["organize"] == true; });
      widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
      EXPECT_EQ(outside(widgets, width, height), std::vector<std::string>{});
      EXPECT_FALSE(rects_of(widgets, {"Rotate clockwise", "Larger pages"}).empty());
      keep_picture(*client, name + "-organise");
      client->call("ui.quit", Json::object());
      EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
    }
  }
}

// The rects of the widgets of that role with those labels.
std::vector<Rect> of_role(const Json& widgets, std::string_view role, const std::vector<std::string>& labels) {
  std::vector<Rect> found;
  for (const Json& widget : widgets) {
    if (widget.value("role", "") == role && widget.contains("rect") &&
        std::find(labels.begin(), labels.end(), widget.value("label", "")) != labels.end())
      found.push_back(widget["rect"].get<Rect>());
  }
  return found;
}

bool overlap(const Rect& a, const Rect& b) {
  return a[0] < b[2] - 0.5f && b[0] < a[2] - 0.5f && a[1] < b[3] - 0.5f && b[1] < a[3] - 0.5f;
}

TEST(BarsScaleWindow, TheModeBarGivesWayInANarrowWindow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::vector<std::string> modes = {"All tools", "Read", "Edit", "Convert", "E-Sign"};
  for (const char* scale : {"100", "150", "200"}) {
    SCOPED_TRACE(std::string("scale ") + scale);
    Window window({"--ui-scale", scale, book.string()}, {.size = {{900, 600}}});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    const Json widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
    const std::vector<Rect> save = of_role(widgets, "Button", {"Save (Ctrl+S)"});
    ASSERT_EQ(save.size(), 1u);
    // The bar's controls: whatever crosses the Save button's row.
    std::vector<std::pair<std::string, Rect>> bar;
    for (const Json& widget : widgets) {
      if (!widget.contains("rect") || widget.value("role", "") == "Window") continue;
      const Rect r = widget["rect"].get<Rect>();
      const float middle = (save[0][1] + save[0][3]) / 2;
      if (r[1] <= middle && r[3] >= middle) bar.emplace_back(widget.value("label", ""), r);
    }
    for (std::size_t i = 0; i < bar.size(); ++i) {
      for (std::size_t j = i + 1; j < bar.size(); ++j) {
        EXPECT_FALSE(overlap(bar[i].second, bar[j].second))
            << "\"" << bar[i].first << "\" " << Json(bar[i].second).dump() << " and \"" << bar[j].first << "\" "
            << Json(bar[j].second).dump();
      }
    }
    const std::size_t on_bar = of_role(widgets, "Tab", modes).size();
    if (on_bar < modes.size()) {
      ASSERT_EQ(rects_of(widgets, {"More modes"}).size(), 1u);
      const Json menu = opened_menu(*client, "More modes", 900, 600);
      EXPECT_EQ(of_role(menu, "Tab", modes).size() + of_role(menu, "Button", modes).size(), modes.size())
          << on_bar << " on the bar";
      EXPECT_EQ(outside(menu, 900, 600), std::vector<std::string>{});
      keep_picture(*client, std::string("mode-bar-narrow-") + scale);
      ASSERT_TRUE(client->call("ui.click", {{"label", "E-Sign"}})["result"].is_object());
      EXPECT_EQ(wait_for_state(*client, [](const Json& s) { return s["mode"] == "Sign"; })["mode"], "Sign");
    } else {
      EXPECT_TRUE(rects_of(widgets, {"More modes"}).empty());
    }
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

}  // namespace
}  // namespace vl::gui_test
