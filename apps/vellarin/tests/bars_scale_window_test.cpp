// Every bar and strip of the window lays out inside it at interface scales
// from 50 to 300 %, in the light and the dark theme: no widget's
// rectangle leaves the window, the quick tool strip keeps all of its
// buttons clear of the pages' left edge, and every side panel can be
// opened from the rail. In a narrow window the mode bar's controls do not
// run into each other and every mode can still be chosen; between the
// side panels the organise bar keeps to one row, and the Print dialog
// keeps its buttons in the window. Each layout is saved as a picture in
// the build's golden-diffs folder, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <string_view>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

using Rect = std::array<float, 4>;

// The pages' views scroll up and down: a page's picture, its card in the
// grid and the insert marks before and after them may run past the window's bottom,
// cut off by the view, but never past its sides.
bool scrolls(const Json& widget) {
  static const std::regex content("Page [0-9]+|Insert a file before page [0-9]+|Insert a file at the end");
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

// Whether the widget is known by that name: its label, or the hover text
// that tells it from others of that label (the organise bar's "Close" goes
// "Back to the document", the Inspector's closes the panel).
bool named(const Json& widget, const std::string& name) {
  return widget.value("label", "") == name || widget.value("description", "") == name;
}

// The rects of the widgets with those names, skipping those of a role
// (the "Pages" menu beside the pages' view).
std::vector<Rect> rects_of(const Json& widgets, const std::vector<std::string>& labels, std::string_view except = {}) {
  std::vector<Rect> found;
  for (const std::string& label : labels) {
    for (const Json& widget : widgets) {
      if (named(widget, label) && widget.contains("rect") && widget.value("role", "") != except)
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
      // Fitted to the width, the pages leave the strip room at their left.
      ok(*client, "ui.command", {{"id", "view.fit_width_scrolling"}});
      wait_for(*client, [](const Json& a) { return a["fit"] == "Width"; });
      wait_for_page(*client);
      widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
      float strip_right = 0;
      for (const Rect& r : rects_of(widgets, strip_labels, "Link")) strip_right = std::max(strip_right, r[2]);
      std::size_t pages = 0;
      for (const Json& widget : widgets) {
        if (widget.value("role", "") != "Image" || !scrolls(widget)) continue;
        ++pages;
        EXPECT_GE(widget["rect"][0].get<float>(), strip_right) << widget.value("label", "") << " under the strip";
      }
      EXPECT_GT(pages, 0u);
      keep_picture(*client, name + "-fit-width");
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
      EXPECT_EQ(rects_of(widgets, {"Save pages", "Back to the document"}).size(), 2u);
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
        std::any_of(labels.begin(), labels.end(), [&](const std::string& name) { return named(widget, name); }))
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

float middle_of(const Rect& r) { return (r[1] + r[3]) / 2; }

bool within(const Rect& inner, const Rect& outer) {
  return inner[0] >= outer[0] - 0.5f && inner[1] >= outer[1] - 0.5f && inner[2] <= outer[2] + 0.5f &&
         inner[3] <= outer[3] + 0.5f;
}

// With the tools panel and the Inspector open beside the grid, the
// organise bar keeps to one row at every scale: its controls side by side
// on the row of Close, none over another, and those the row has no room
// for in the menu of its More button.
TEST(BarsScaleWindow, TheOrganiseBarKeepsToOneRowBetweenThePanels) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::vector<std::string> controls = {"Rotate counterclockwise",
                                             "Rotate clockwise",
                                             "Delete pages (Delete)",
                                             "Insert a blank page after the selection",
                                             "Insert pages from a file\u2026",
                                             "Extract pages to a new document",
                                             "Split into files\u2026",
                                             "Select pages",
                                             "Move earlier",
                                             "Move later",
                                             "Smaller pages",
                                             "Reset page size",
                                             "Larger pages"};
  for (const char* scale : {"100", "150", "200", "300"}) {
    SCOPED_TRACE(std::string("scale ") + scale);
    Window window({"--ui-scale", scale, book.string()}, {.size = {{1440, 920}}});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    // The Inspector opens with a panel of the rail, the tools panel is open.
    if (!client->call("ui.click", {{"label", "Comments"}, {"role", "Button"}})["result"].is_object()) {
      opened_menu(*client, "More panels", 1440, 920);
      ASSERT_TRUE(client->call("ui.click", {{"label", "Comments"}})["result"].is_object());
    }
    wait_for_state(*client, [](const Json& s) { return s["right_panel"] == "Comments"; });
    ASSERT_TRUE(client->call("ui.command", {{"id", "page.organize"}})["result"].is_object());
    wait_for(*client, [](const Json& a) { return a["organize"] == true; });
    const Json widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
    const std::vector<Rect> close = of_role(widgets, "Button", {"Back to the document"});
    ASSERT_EQ(close.size(), 1u);
    const float row = middle_of(close[0]);

    std::vector<std::string> labels = controls;
    labels.insert(labels.end(), {"Save pages", "Back to the document"});
    std::vector<std::pair<std::string, Rect>> on_row;
    std::vector<std::string> left_out;
    for (const Rect& r : of_role(widgets, "Button", {"More page controls"}))
      on_row.emplace_back("More page controls", r);
    EXPECT_LE(on_row.size(), 1u);
    for (const std::string& label : labels) {
      const std::vector<Rect> found = of_role(widgets, "Button", {label});
      EXPECT_LE(found.size(), 1u) << label;
      if (found.empty()) left_out.push_back(label);
      for (const Rect& r : found) {
        EXPECT_NEAR(middle_of(r), row, 1.0f) << "\"" << label << "\" " << Json(r).dump() << " off the row";
        on_row.emplace_back(label, r);
      }
    }
    EXPECT_EQ(on_row.size(), labels.size() - left_out.size() + (left_out.empty() ? 0 : 1))
        << "a More button where, and only where, some are left out";
    for (std::size_t i = 0; i < on_row.size(); ++i) {
      EXPECT_TRUE(within(on_row[i].second, {0, 0, 1440, 920}))
          << on_row[i].first << " " << Json(on_row[i].second).dump();
      for (std::size_t j = i + 1; j < on_row.size(); ++j) {
        EXPECT_FALSE(overlap(on_row[i].second, on_row[j].second))
            << "\"" << on_row[i].first << "\" " << Json(on_row[i].second).dump() << " and \"" << on_row[j].first
            << "\" " << Json(on_row[j].second).dump();
      }
    }
    keep_picture(*client, std::string("organise-between-panels-") + scale);
    if (!left_out.empty()) {
      const Json menu = opened_menu(*client, "More page controls", 1440, 920);
      EXPECT_EQ(outside(menu, 1440, 920), std::vector<std::string>{});
      for (const std::string& label : left_out) {
        EXPECT_EQ(of_role(menu, "MenuItem", {label}).size() + of_role(menu, "Menu", {label}).size(), 1u)
            << label << " in the More menu";
      }
      keep_picture(*client, std::string("organise-more-") + scale);
      ASSERT_TRUE(client->call("ui.click", {{"label", "Larger pages"}, {"role", "MenuItem"}})["result"].is_object());
      EXPECT_EQ(wait_for(*client, [](const Json& a) { return a["grid_zoom"] == 1.25; })["grid_zoom"], 1.25);
    }
    // Picking a page changes the status text and nothing else on the row.
    const Json unpicked = client->call("ui.inspect", Json::object())["result"]["widgets"];
    ASSERT_TRUE(client->call("ui.click", {{"label", "Page 2"}})["result"].is_object());
    wait_for(*client, [](const Json& a) { return a["selected_pages"].size() == 1; });
    const Json picked = client->call("ui.inspect", Json::object())["result"]["widgets"];
    labels.push_back("More page controls");
    for (const std::string& label : labels) {
      EXPECT_EQ(Json(of_role(picked, "Button", {label})), Json(of_role(unpicked, "Button", {label})))
          << "\"" << label << "\" moved or left the row when a page was picked";
    }
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

// At large scales the side panels give way to the rail, the tools panel
// first, so that the page keeps a readable width (40 % of the window or
// 320 points, the larger) and fitting the width gives a readable page; the
// settings still hold both panels open.
TEST(BarsScaleWindow, SidePanelsGiveThePageRoomAtEachScale) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  struct Case {
    int width, height;
    const char* scale;
    const char* theme;
    bool tools, inspector;
  };
  // The full table of scales and sizes runs headless; here the screens
  // to look at, light and dark.
  const Case cases[] = {
      {1440, 920, "100", "light", true, true},
      {1440, 920, "200", "dark", false, true},
      {1440, 920, "200", "light", false, true},
      {1920, 1200, "300", "dark", false, false},
  };
  for (const Case& c : cases) {
    const std::string name =
        "room-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.scale + "-" + c.theme;
    SCOPED_TRACE(name);
    Window window({"--ui-scale", c.scale, "--theme", c.theme, book.string()}, {.size = {{c.width, c.height}}});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->call("ui.set", {{"key", "panel"}, {"value", "comments"}})["result"].is_object());
    ASSERT_TRUE(client->call("ui.command", {{"id", "view.fit_width_scrolling"}})["result"].is_object());
    // A few frames for the fitted zoom to follow the page's new room.
    Json widgets;
    for (int frame = 0; frame < 3; ++frame) widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
    EXPECT_EQ(!of_role(widgets, "Button", {"Close panel"}).empty(), c.tools) << "the tools panel";
    EXPECT_EQ(!of_role(widgets, "Tab", {"Inspector"}).empty(), c.inspector) << "the inspector";
    const Json active = wait_for(*client, [](const Json& a) { return a["fit"] == "Width"; });
    const Json& viewport = active["viewport"];
    ASSERT_TRUE(viewport.is_array()) << active.dump();
    const float factor = std::stof(c.scale) / 100;
    EXPECT_GE(viewport[2].get<float>() - viewport[0].get<float>(), std::max(0.4f * c.width, 320 * factor) - 1);
    EXPECT_GE(active["zoom_percent"].get<int>(), 50) << "a page fitted to the width can be read";
    const Json state = client->call("ui.state")["result"];
    EXPECT_EQ(state["right_panel"], "Comments");
    EXPECT_EQ(state["left_panel"], "AllTools");
    keep_picture(*client, name);
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

// The Print dialog at 200 % in a 1440 x 920 window and at 100 % in one of
// 900 x 600: inside the window with its buttons in it, and the button the
// pointer clicks where it shows is the one that answers.
TEST(BarsScaleWindow, ThePrintDialogKeepsItsButtonsInTheWindow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!std::filesystem::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  // The save dialog is cancelled: only that the Print dialog answered counts.
  write_program(folder / "zenity", "exit 1\n");
  struct Case {
    int width, height;
    const char* scale;
  };
  for (const Case& c : {Case{1440, 920, "200"}, Case{900, 600, "100"}}) {
    const std::string name = "print-dialog-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + c.scale;
    SCOPED_TRACE(name);
    Window window({"--ui-scale", c.scale, book.string()}, {.programs = folder.path(), .size = {{c.width, c.height}}});
    std::optional<Client>& client = window.client;
    ASSERT_TRUE(client);
    const Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    ASSERT_TRUE(client->call("ui.command", {{"id", "print.dialog"}})["result"].is_object());
    wait_for_state(*client, [](const Json& s) { return s["dialog"] == "Print"; });
    // The dialog takes its size over its first frames.
    Json widgets;
    std::vector<Rect> dialog, buttons;
    for (int frame = 0; frame < 10; ++frame) {
      widgets = client->call("ui.inspect", Json::object())["result"]["widgets"];
      dialog = rects_of(widgets, {"Print dialog"});
      // The dialog's Cancel is the one on the row of its primary button
      // (a progress card may show one of its own).
      buttons = of_role(widgets, "Button", {"Save as PDF"});
      for (const Rect& r : of_role(widgets, "Button", {"Cancel"})) {
        if (buttons.size() == 1 && std::abs(middle_of(r) - middle_of(buttons[0])) < 1) buttons.push_back(r);
      }
      if (dialog.size() == 1 && buttons.size() == 2 && within(buttons[0], dialog[0]) && within(buttons[1], dialog[0]))
        break;
    }
    ASSERT_EQ(dialog.size(), 1u);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(within(dialog[0], screen)) << Json(dialog[0]).dump();
    for (const Rect& button : buttons) {
      EXPECT_TRUE(within(button, dialog[0])) << Json(button).dump() << " in " << Json(dialog[0]).dump();
    }
    keep_picture(*client, name);
    const Rect primary = of_role(widgets, "Button", {"Save as PDF"}).front();
    ASSERT_TRUE(
        client->call("ui.click", {{"x", (primary[0] + primary[2]) / 2}, {"y", (primary[1] + primary[3]) / 2}})["result"]
            .is_object());
    EXPECT_EQ(wait_for_state(*client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"], nullptr);
    client->call("ui.quit", Json::object());
    EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  }
}

}  // namespace
}  // namespace vl::gui_test
