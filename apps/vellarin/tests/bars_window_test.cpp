// The title strip, mode bar and rail in the real window: a tab per file
// found by its name over the control channel, Command + 2 and a tab's close
// button, the bars with an unsaved tab in both themes, and the
// bars inside the window at larger interface scales, and 200 tabs that
// scroll with their arrows.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

const char* const kFiles[] = {"pdfjs__tracemonkey.pdf", "pdfjs__two_pages.pdf", "qpdf__boxes.pdf",
                              "pdfjs__annotation-freetext.pdf"};

std::set<std::string> tab_labels(Client& client) {
  std::set<std::string> labels;
  // Kept: a loop over a part of the temporary answer would outlive it.
  const Json answer = client.call("ui.inspect", {{"role", "tab"}});
  for (const Json& w : answer["result"]["widgets"]) {
    const std::string label = w.value("label", "");
    if (label.find(".pdf") != std::string::npos) labels.insert(label);
  }
  return labels;
}

std::vector<std::string> files(std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(corpus_file(kFiles[i]).string());
  return out;
}

bool have_corpus() {
  for (const char* name : kFiles) {
    if (!std::filesystem::exists(corpus_file(name))) return false;
  }
  return true;
}

TEST(BarsWindow, FourFilesGiveFourTabsThatSwitchAndClose) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!have_corpus()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window(files(4));
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  std::set<std::string> expected(std::begin(kFiles), std::end(kFiles));
  Json state = wait_for_state(client, [&](const Json&) { return tab_labels(client) == expected; });
  EXPECT_EQ(tab_labels(client), expected);
  ASSERT_EQ(state["documents"].size(), 4u);
  const Json second = state["documents"][1]["doc"];

  client.call("ui.key", {{"key", "2"}, {"modifiers", {"ctrl"}}});
  state =
      wait_for_state(client, [&](const Json& s) { return s["active"].is_object() && s["active"]["doc"] == second; });
  EXPECT_EQ(state["active"]["doc"], second);

  const Json closed = client.call("ui.click", {{"label", "Close qpdf__boxes.pdf"}});
  ASSERT_TRUE(closed.contains("result")) << closed.dump();
  expected.erase("qpdf__boxes.pdf");
  wait_for_state(client, [&](const Json& s) { return s["documents"].size() == 3; });
  EXPECT_EQ(tab_labels(client), expected);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// Ctrl with a digit switches tabs while a text box has the keys, as it
// does over the pages; Ctrl+3, a command's key, leaves the tab.
TEST(BarsWindow, TabDigitsSwitchTabsWhileATextBoxHasTheKeys) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!have_corpus()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window(files(3));
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json documents = wait_for_state(client, [](const Json& s) { return s["documents"].size() == 3; })["documents"];
  ASSERT_EQ(documents.size(), 3u);
  const struct {
    const char* key;
    std::size_t active;
  } presses[] = {{"1", 0}, {"2", 1}, {"3", 1}, {"9", 2}, {"1", 0}};
  for (const auto& press : presses) {
    ASSERT_TRUE(client.call("ui.key", {{"key", "F"}, {"modifiers", {"ctrl"}}}).contains("result"));
    wait_for_state(client, [&](const Json&) {
      return client.call("ui.inspect", {{"role", "TextInput"}, {"focused", true}})["result"]["count"] == 1;
    });
    ASSERT_EQ(client.call("ui.inspect", {{"role", "TextInput"}, {"focused", true}})["result"]["count"], 1) << press.key;
    client.call("ui.key", {{"key", press.key}, {"modifiers", {"ctrl"}}});
    const Json& expected = documents[press.active]["doc"];
    const Json state = wait_for_state(client, [&](const Json& s) { return s["active"]["doc"] == expected; });
    EXPECT_EQ(state["active"]["doc"], expected) << "Ctrl+" << press.key;
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(BarsWindow, TitleStripWithAnUnsavedTabLightAndDark) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!have_corpus()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window(files(3));
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // The second tab made unsaved, the third (the last) active.
  client.call("ui.key", {{"key", "2"}, {"modifiers", {"ctrl"}}});
  ASSERT_TRUE(client.call("ui.command", {{"id", "page.rotate"}}).contains("result"));
  client.call("ui.key", {{"key", "9"}, {"modifiers", {"ctrl"}}});
  wait_for_state(
      client, [](const Json& s) { return s["active"].is_object() && s["active"]["doc"] == s["documents"][2]["doc"]; });
  EXPECT_EQ(tab_labels(client),
            (std::set<std::string>{"pdfjs__tracemonkey.pdf", "pdfjs__two_pages.pdf (edited)", "qpdf__boxes.pdf"}));
  // Both bars kept for a look; the title strip compared with its golden.
  const Json bars = {0, 0, 1440, 86};
  const Json strip = {0, 0, 1440, 38};
  std::map<std::string, double> brightness;
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    ASSERT_TRUE(client.call("ui.set", {{"key", "theme"}, {"value", theme}}).contains("result"));
    wait_for_page(client);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<Picture> shot = screenshot(client, bars);
    ASSERT_TRUE(shot);
    std::filesystem::create_directories(VL_GOLDEN_OUT);
    write_png(std::filesystem::path(VL_GOLDEN_OUT) / (std::string("bars_") + theme + ".png"), *shot);
    const std::optional<Picture> title = screenshot(client, strip);
    ASSERT_TRUE(title);
    EXPECT_EQ(golden_mismatch(*title, std::string("title_strip_") + theme), "");
    double sum = 0;
    for (std::size_t i = 0; i + 3 < shot->rgba.size(); i += 4)
      sum += shot->rgba[i] + shot->rgba[i + 1] + shot->rgba[i + 2];
    brightness[theme] = sum / static_cast<double>(shot->rgba.size() / 4 * 3);
  }
  EXPECT_GT(brightness["light"], brightness["dark"] + 40) << "the bars follow the theme";
  client.call("ui.quit", Json::object());
  client.call("ui.click", {{"label", "Don't save"}});  // the unsaved tab asks first
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(BarsWindow, EveryWidgetInsideTheWindowAtLargerScales) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!have_corpus()) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* scale : {"100", "150", "200", "300"}) {
    SCOPED_TRACE(scale);
    std::vector<std::string> args = {"--ui-scale", scale};
    for (const std::string& file : files(4)) args.push_back(file);
    Window window(args);
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    const Json frame = client.call("ui.state")["result"]["window"];
    const float width = frame["width"].get<float>(), height = frame["height"].get<float>();
    const Json widgets = client.call("ui.inspect", Json::object())["result"]["widgets"];
    bool home = false;
    // The bars' widgets: those that start in the two top bars or the rail
    // (the pages and the docked panels scroll, their items may lie beyond).
    const float scaled = std::stof(scale) / 100;
    for (const Json& w : widgets) {
      if (w.value("label", "") == "Home") home = true;
      const std::string role = w.value("role", "");
      if (!w.contains("rect") || role == "Window" || role == "Image") continue;
      const float x0 = w["rect"][0], y0 = w["rect"][1], x1 = w["rect"][2], y1 = w["rect"][3];
      if (y0 >= (38 + 48) * scaled && x0 >= 48 * scaled) continue;
      // The document tabs scroll sideways in their strip, which cuts off
      // the ends of those half in view.
      if (role == "Tab" && y1 <= 38 * scaled) {
        EXPECT_TRUE(x1 > 0 && x0 < width && y0 >= 0) << w.dump();
        continue;
      }
      EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= width && y1 <= height) << w.dump();
    }
    EXPECT_TRUE(home);
    const std::optional<Picture> shot = screenshot(client);
    ASSERT_TRUE(shot);
    // Kept for a look, not compared: the page under the bars is not the bars' to pin.
    std::filesystem::create_directories(VL_GOLDEN_OUT);
    write_png(std::filesystem::path(VL_GOLDEN_OUT) / (std::string("bars_at_") + scale + ".png"), *shot);
    client.call("ui.quit", Json::object());
    window.app->wait_exit(std::chrono::seconds(30));
  }
}

// The widget of that label as inspect lists it; null when none is.
Json widget_labelled(Client& client, const std::string& role, const std::string& label) {
  const Json answer = client.call("ui.inspect", {{"role", role}, {"limit", 1000}});
  for (const Json& w : answer["result"]["widgets"]) {
    if (w.value("label", "") == label) return w;
  }
  return nullptr;
}

TEST(BarsWindow, TwoHundredTabsScrollWithTheirArrowsAndShowTheActiveOne) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir folder;
  Window window({}, {.wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const base::SharedBytes bytes = testkit::pdf(testkit::document("", 1));
  constexpr int kTabs = 200;
  const auto name = [](int i) { return "tab" + std::to_string(1000 + i).substr(1) + ".pdf"; };
  for (int i = 0; i < kTabs; ++i) {
    const std::filesystem::path file = folder / name(i);
    ASSERT_TRUE(testkit::write_file(file, bytes->span()));
    ASSERT_TRUE(client.call("ui.open", {{"path", file.string()}}).contains("result"));
  }
  Json opened;
  // Two hundred files take a while to open on a busy machine.
  for (int wait = 0; wait < 4 && opened["documents"].size() != kTabs; ++wait)
    opened = wait_for_state(client, [](const Json& s) { return s["documents"].size() == kTabs; });
  ASSERT_EQ(opened["documents"].size(), static_cast<std::size_t>(kTabs));
  const float width = opened["window"]["width"].get<float>();
  // The active tab whole in the window, and the arrows as far as they can
  // go either way; a scroll shows a frame or two later.
  const auto shows = [&](const std::string& active, bool left, bool right) {
    Json tab, back, forward;
    for (int attempt = 0; attempt < 100; ++attempt) {
      tab = widget_labelled(client, "tab", active);
      back = widget_labelled(client, "button", "Scroll tabs left");
      forward = widget_labelled(client, "button", "Scroll tabs right");
      if (tab.is_object() && tab["rect"][0] >= 0 && tab["rect"][2] <= width && back.is_object() &&
          forward.is_object() && back["enabled"] == left && forward["enabled"] == right)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(tab.is_object()) << active << " is not drawn";
    EXPECT_TRUE(tab["rect"][0] >= 0 && tab["rect"][2] <= width) << tab.dump();
    ASSERT_TRUE(back.is_object() && forward.is_object()) << "no scroll arrows";
    EXPECT_EQ(back["enabled"], left);
    EXPECT_EQ(forward["enabled"], right);
  };
  // The last file opened is active, at the end of the row.
  shows(name(kTabs - 1), true, false);
  client.call("ui.key", {{"key", "1"}, {"modifiers", {"ctrl"}}});
  shows(name(0), false, true);
  ASSERT_TRUE(client.call("ui.click", {{"label", "Scroll tabs right"}}).contains("result"));
  wait_for_state(client,
                 [&](const Json&) { return widget_labelled(client, "button", "Scroll tabs left")["enabled"] == true; });
  EXPECT_EQ(widget_labelled(client, "button", "Scroll tabs left")["enabled"], true);

  // Frame time with every tab open, from the time a picture of the strip
  // takes to come back: logged to compare runs, not held to a number.
  constexpr int kFrames = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(screenshot(client, Json{0, 0, 1440, 38}));
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
  std::cout << "frame with " << kTabs << " tabs, picture included: " << ms << " ms\n";
  RecordProperty("frame_ms_200_tabs", std::to_string(ms));
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(60)), 0);
}

}  // namespace
}  // namespace vl::gui_test
