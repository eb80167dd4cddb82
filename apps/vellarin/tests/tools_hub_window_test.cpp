// The Tools panel's hub in the real window: the list of all tools in the
// light and the dark look, a tool's page opened from its row, and one of
// its commands run on the document, which pdfinfo reads back once saved.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The widget of that role and label the last frame drew; null without one.
Json widget(Client& client, const std::string& role, const std::string& label) {
  const Json widgets = client.call("ui.inspect", {{"role", role}})["result"]["widgets"];
  for (const Json& w : widgets) {
    if (w.value("label", "") == label) return w;
  }
  return nullptr;
}

// Asks ui.inspect until a widget of that role and label is drawn.
Json wait_for_widget(Client& client, const std::string& role, const std::string& label) {
  Json found;
  for (int attempt = 0; attempt < 100 && found.is_null(); ++attempt) {
    found = widget(client, role, label);
    if (found.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return found;
}

TEST(ToolsHubWindow, TheListInBothLooksThenAToolsCommandTurnsThePage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  testkit::ScratchDir folder;
  const fs::path document = folder / "two.pdf";
  fs::copy_file(source, document);
  ASSERT_EQ(rotations(document), (std::vector<int>{0, 0}));

  Window window({document.string()}, {.size = {{1440, 920}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  EXPECT_EQ(window.state["left_panel"], "AllTools");
  // The pointer away from every row, so none shows hovered.
  ASSERT_TRUE(client.call("ui.move", {{"x", 700}, {"y", 20}})["result"].is_object());

  // The panel from its heading to below "View more".
  const Json heading = wait_for_widget(client, "Label", "All tools");
  const Json more = wait_for_widget(client, "Button", "View more");
  ASSERT_TRUE(heading.is_object() && more.is_object()) << client.call("ui.inspect").dump();
  // The header's close button, on the heading's line (the dock tab's close
  // button has the same text).
  float x1 = 0;
  const float middle = (float(heading["rect"][1]) + float(heading["rect"][3])) / 2;
  const Json buttons = client.call("ui.inspect", {{"role", "Button"}})["result"]["widgets"];
  for (const Json& w : buttons) {
    const float y = (float(w["rect"][1]) + float(w["rect"][3])) / 2;
    if (w.value("label", "") == "Close panel" && std::abs(y - middle) < 8) x1 = w["rect"][2];
  }
  ASSERT_GT(x1, float(heading["rect"][0])) << buttons.dump();
  const float x0 = heading["rect"][0], y0 = heading["rect"][1], y1 = more["rect"][3];
  const Json panel = {x0 - 14, y0 - 12, x1 + 10, y1 + 10};
  expect_goldens_in_both_looks(client, panel, "tools_hub", true);
  ASSERT_TRUE(client.call("ui.set", {{"key", "theme"}, {"value", "light"}}).contains("result"));

  const Json opened = client.call("ui.click", {{"label", "Organize pages"}, {"role", "Link"}});
  ASSERT_TRUE(opened.contains("result")) << opened.dump();
  Json state = wait_for_state(client, [](const Json& s) { return s["left_panel"] == "Tool(\"organize\")"; });
  EXPECT_EQ(state["left_panel"], "Tool(\"organize\")");
  ASSERT_TRUE(wait_for_widget(client, "Button", "Back to all tools").is_object());
  // The page kept for a look.
  if (const std::optional<Picture> page = screenshot(client, {panel[0], panel[1], panel[2], 900})) {
    fs::create_directories(VL_GOLDEN_OUT);
    write_png(fs::path(VL_GOLDEN_OUT) / "tools_hub_organize.png", *page);
  }

  const Json rotated = client.call("ui.click", {{"label", "Rotate"}, {"role", "Button"}});
  ASSERT_TRUE(rotated.contains("result")) << rotated.dump();
  state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ASSERT_EQ(state["documents"][0]["dirty"], true) << state.dump();
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  EXPECT_EQ(rotations(document), (std::vector<int>{90, 0}));

  ASSERT_TRUE(client.call("ui.click", {{"label", "Back to all tools"}})["result"].is_object());
  state = wait_for_state(client, [](const Json& s) { return s["left_panel"] == "AllTools"; });
  EXPECT_EQ(state["left_panel"], "AllTools");

  // The measuring tool's page is the measuring panel, its texts wrapped at
  // the panel's edge.
  ASSERT_TRUE(client.call("ui.click", {{"label", "View more"}})["result"].is_object());
  ASSERT_TRUE(wait_for_widget(client, "Link", "Measure objects").is_object());
  ASSERT_TRUE(client.call("ui.click", {{"label", "Measure objects"}, {"role", "Link"}})["result"].is_object());
  const Json hint = wait_for_widget(
      client, "Label",
      "Click vertices. Enter or double-click finishes a perimeter or area. Click the first point to close an area.");
  ASSERT_TRUE(hint.is_object());
  EXPECT_LE(float(hint["rect"][2]), float(panel[2])) << "the hint runs past the panel";
  if (const std::optional<Picture> page = screenshot(client, {panel[0], panel[1], panel[2], 900})) {
    write_png(fs::path(VL_GOLDEN_OUT) / "tools_hub_measure.png", *page);
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// What a tool's page adds to its commands: the edit tool's hint while it
// picks page objects, the saved signatures under "Sign yourself", the
// redaction page's marks row, greyed without marks.
TEST(ToolsHubWindow, PagesShowTheirSelectionHintAndMarksRow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  wait_for_page(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.edit_text"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "Click"), "Click text or an image to edit it");
  EXPECT_FALSE(
      wait_for_widget(client, "Label", "Shift-click to select several objects. Drag empty space to select an area.")
          .is_null());
  // The signing entries under their own heading, not among the rows.
  ASSERT_TRUE(client.call("ui.set", {{"key", "tool"}, {"value", "fill_sign"}}).contains("result"));
  EXPECT_FALSE(wait_for_widget(client, "Button", "Add signature").is_null());
  EXPECT_FALSE(wait_for_widget(client, "Label", "SIGN YOURSELF").is_null());
  EXPECT_TRUE(widget(client, "Button", "Signature").is_null());
  ASSERT_TRUE(client.call("ui.set", {{"key", "tool"}, {"value", "redact"}}).contains("result"));
  for (const char* button : {"Redact all", "Clear all"}) {
    const Json shown = wait_for_widget(client, "Button", button);
    ASSERT_FALSE(shown.is_null()) << button;
    EXPECT_EQ(shown["enabled"], false) << button;
  }
}

// Closed by its x, the tools panel comes back by the selected mode tab and
// by View > Side panels, whose Tools entry is checked while it is open.
TEST(ToolsHubWindow, AClosedPanelComesBackByTheModeTabAndTheViewMenu) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path document = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(document)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({document.string()}, {.size = {{1440, 920}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const auto left_panel_is = [&](const Json& panel) {
    return wait_for_state(client, [&](const Json& s) { return s["left_panel"] == panel; })["left_panel"] == panel;
  };
  const auto close_panel = [&] {
    ASSERT_TRUE(client.call("ui.click", {{"label", "Close panel"}, {"role", "Button"}}).contains("result"));
    ASSERT_TRUE(left_panel_is(nullptr));
  };
  close_panel();
  ASSERT_TRUE(client.call("ui.click", {{"label", "All tools"}, {"role", "Tab"}}).contains("result"));
  EXPECT_TRUE(left_panel_is("AllTools")) << "the selected mode tab brings it back";
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "closed");
    ASSERT_TRUE(client.call("ui.click", {{"label", "View"}, {"role", "Button"}}).contains("result"));
    ASSERT_TRUE(client.call("ui.click", {{"label", "Side panels"}, {"role", "Menu"}}).contains("result"));
    const Json entry = wait_for_widget(client, "MenuItem", "Tools");
    ASSERT_TRUE(entry.is_object());
    EXPECT_EQ(entry.value("selected", false), open) << "checked while open";
    ASSERT_TRUE(client.call("ui.click", {{"label", "Tools"}, {"role", "MenuItem"}}).contains("result"));
    EXPECT_TRUE(left_panel_is(open ? Json(nullptr) : Json("AllTools")));
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
