// The docked panels in the real window: the Tools tab dragged onto the
// Inspector's lower half, a separator dragged, the Tools panel floated and
// the layout reset, each seen in "docking" of ui.state, in the tabs and
// separators automation finds, and in the window's pixels.
#include <gtest/gtest.h>

#include <thread>

#include "base/base64.hpp"
#include "golden.hpp"
#include "gui_support.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

Json state_of(Client& client) { return client.call("ui.state")["result"]; }

// The one widget of that role and label on screen; null when not exactly one.
Json widget(Client& client, const std::string& role, const std::string& label) {
  const Json found = client.call("ui.inspect", {{"role", role}, {"query", label}})["result"]["widgets"];
  Json match;
  int count = 0;
  for (const Json& w : found) {
    if (w["label"] == label) {
      match = w;
      ++count;
    }
  }
  return count == 1 ? match : Json();
}

Json centre(const Json& rect) {
  const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  return Json::array({(x0 + x1) / 2, (y0 + y1) / 2});
}

// Waits (about 30 s) until the state shows the change, then until the
// pages are drawn where the canvas now is and no notice shows; the last
// state.
template <typename Predicate>
Json wait_for_change(Client& client, Predicate changed) {
  Json state;
  for (int attempt = 0; attempt < 300; ++attempt) {
    state = state_of(client);
    if (changed(state)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  state = wait_for_page(client);
  for (int attempt = 0; attempt < 100 && !state["notice"].is_null(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state = state_of(client);
  }
  return state;
}

Json wait_for_canvas_moved(Client& client, const Json& before) {
  return wait_for_change(client, [&](const Json& s) { return s["active"]["viewport"] != before; });
}

// Pixels of the picture whose colour is within 3 of rgb.
std::uint64_t pixels_of(const Picture& p, int r, int g, int b) {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    if (std::abs(p.rgba[i] - r) <= 3 && std::abs(p.rgba[i + 1] - g) <= 3 && std::abs(p.rgba[i + 2] - b) <= 3) ++n;
  return n;
}

TEST(DockWindow, TabDragSplitterFloatAndResetChangeTheLayoutAndThePixels) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()}, {.size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  // The pointer away from every tab and separator, so none shows hovered.
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  const Json opened = client->call("ui.dock", {{"operation", "open"}, {"panel", "inspector"}})["result"];
  ASSERT_TRUE(opened.is_object()) << opened.dump();
  Json state = wait_for_canvas_moved(*client, nullptr);
  const Json three_panels = state["docking"];
  const std::optional<Picture> three_panels_shot = screenshot(*client);
  ASSERT_TRUE(three_panels_shot);

  // The same move asked of the control channel on a copy of the workspace
  // is what the drag must come to.
  const Json tools = widget(*client, "Tab", "Tools");
  const Json inspector = widget(*client, "Tab", "Inspector");
  ASSERT_TRUE(tools.is_object() && inspector.is_object()) << client->call("ui.inspect").dump();
  EXPECT_EQ(tools["selected"], true);
  const float right_x0 = inspector["rect"][0];
  const float right_y0 = inspector["rect"][1];
  const float bottom = state["active"]["viewport"][3];
  const Json lower_half = Json::array({right_x0 + 150, bottom - 40});
  const Json before = state["active"]["viewport"];
  const Json dragged = client->call("ui.drag", {{"from", centre(tools["rect"])}, {"to", lower_half}});
  ASSERT_TRUE(dragged["result"].is_object()) << dragged.dump();
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  state = wait_for_canvas_moved(*client, before);
  const Json moved = state["docking"];
  const Json right = moved["layout"]["root"]["Split"]["second"]["Split"];
  ASSERT_TRUE(right.is_object()) << moved.dump();
  EXPECT_EQ(right["axis"], "Vertical");
  EXPECT_EQ(right["first"]["Tabs"]["panels"], Json::array({"inspector"}));
  EXPECT_EQ(right["second"]["Tabs"]["panels"], Json::array({"tools"}));
  EXPECT_EQ(moved["layout"]["root"]["Split"]["first"]["Tabs"]["panels"], Json::array({"canvas"}));
  const Json tools_below = widget(*client, "Tab", "Tools");
  ASSERT_TRUE(tools_below.is_object());
  EXPECT_GT(float(tools_below["rect"][1]), right_y0 + 100) << "the Tools tab heads the lower half";
  EXPECT_GE(float(tools_below["rect"][0]), right_x0 - 1);
  std::optional<Picture> shot = screenshot(*client);
  ASSERT_TRUE(shot);
  EXPECT_EQ(golden_mismatch(*shot, "dock_tools_below_inspector"), "");
  EXPECT_GT(pixels_off(*shot, *three_panels_shot, kGoldenTolerance), shot->rgba.size() / 4 / 50)
      << "the window looks as it did before the move";

  // The separator between the document and the right column, dragged 100
  // points left: the column's fixed width grows by as much.
  const Json separators = client->call("ui.inspect", {{"role", "Separator"}})["result"]["widgets"];
  Json column;
  for (const Json& s : separators)
    if (float(s["rect"][3]) - float(s["rect"][1]) > 200 && float(s["rect"][0]) > 600) column = s;
  ASSERT_TRUE(column.is_object()) << separators.dump();
  const Json from = centre(column["rect"]);
  const Json to = Json::array({float(from[0]) - 100, from[1]});
  ASSERT_TRUE(client->call("ui.drag", {{"from", from}, {"to", to}})["result"].is_object());
  // A click on the empty toolbar takes the arrow keys from the separator,
  // which shows as hovered while it has them.
  ASSERT_TRUE(client->call("ui.click", {{"x", 700}, {"y", 20}})["result"].is_object());
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  state = wait_for_canvas_moved(*client, state["active"]["viewport"]);
  const Json size = state["docking"]["layout"]["root"]["Split"]["size"];
  ASSERT_TRUE(size.contains("FixedSecond")) << size.dump();
  EXPECT_NEAR(size["FixedSecond"].get<double>(), 430, 0.5);
  EXPECT_NEAR(float(state["active"]["viewport"][2]), float(column["rect"][0]) - 100, 1.5);

  // Floated over part of the canvas: the window's body covers what was
  // there with the panel's plain fill (its margin left of the tool list).
  const float x0 = state["active"]["viewport"][0];
  const float y0 = state["active"]["viewport"][1];
  const Json body = Json::array({x0 + 2, y0 + 30, x0 + 10, y0 + 398});
  const std::optional<Picture> under = screenshot(*client, body);
  ASSERT_TRUE(under);
  const std::uint64_t area = under->rgba.size() / 4;
  ASSERT_LT(pixels_of(*under, 255, 255, 255), area * 9 / 10) << "the canvas there is not already plain white";
  const Json floated = client->call(
      "ui.dock", {{"action", {{"Float", {{"panel", "tools"}, {"rect", Json::array({x0, y0, 300, 400})}}}}}})["result"];
  ASSERT_TRUE(floated.is_object()) << floated.dump();
  state = wait_for_change(*client, [](const Json& s) { return s["docking"]["layout"]["floating"].size() == 1; });
  ASSERT_EQ(state["docking"]["layout"]["floating"].size(), 1u) << state["docking"].dump();
  const Json tools_window = widget(*client, "Tab", "Tools");
  ASSERT_TRUE(tools_window.is_object());
  EXPECT_NEAR(float(tools_window["rect"][0]), x0 + 12, 0.5) << "after the window's move grip";
  EXPECT_NEAR(float(tools_window["rect"][1]), y0, 0.5);
  const std::optional<Picture> covered = screenshot(*client, body);
  ASSERT_TRUE(covered);
  EXPECT_EQ(pixels_of(*covered, 255, 255, 255), area);

  // Reset: the layout and the picture of the three docked panels again.
  ASSERT_TRUE(client->call("ui.dock.reset")["result"].is_object());
  state = wait_for_canvas_moved(*client, state["active"]["viewport"]);
  EXPECT_EQ(state["docking"], three_panels);
  shot = screenshot(*client);
  ASSERT_TRUE(shot);
  EXPECT_LE(pixels_off(*shot, *three_panels_shot, kGoldenTolerance), shot->rgba.size() / 4 / 500);

  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// A tab given the keyboard by ui.focus is ringed in the accent colour
// inside its edges; a click elsewhere takes the ring away.
TEST(DockWindow, FocusedTabShowsItsRing) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()}, {.size = {{1440, 920}}});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  const Json tab = widget(*client, "Tab", "Tools");
  ASSERT_TRUE(tab.is_object());
  const float width = tab["rect"][2].get<float>() - tab["rect"][0].get<float>();
  // Pixels of the light theme's accent (27, 99, 224), whole or blended
  // into the tab's pale fill where the line falls between pixels: far more
  // blue than red, unlike the fill and the grey text.
  const auto ringed = [&] {
    const std::optional<Picture> shot = screenshot(*client, tab["rect"]);
    std::uint64_t n = 0;
    if (shot)
      for (std::size_t i = 0; i + 3 < shot->rgba.size(); i += 4) n += shot->rgba[i + 2] > shot->rgba[i] + 60;
    return n;
  };
  const auto wait_for_ring = [&](bool shown) {
    std::uint64_t n = ringed();
    for (int attempt = 0; attempt < 50 && (n > 0) != shown; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      n = ringed();
    }
    return n;
  };
  EXPECT_EQ(ringed(), 0u);
  ASSERT_TRUE(client->call("ui.focus", {{"label", "Tools"}}).contains("result"));
  // At least its top and bottom lines, 4 short of the tab's width each.
  EXPECT_GE(wait_for_ring(true), std::uint64_t(2 * (width - 4) - 2));
  ASSERT_TRUE(client->call("ui.click", {{"x", 800}, {"y", 500}}).contains("result"));
  EXPECT_EQ(wait_for_ring(false), 0u);
  client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
