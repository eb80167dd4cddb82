// The Inspector's Bookmarks tab in the real window: it lists the outline
// qpdf reads, in order; a bookmark renamed from its context menu is saved
// as qpdf reads it and one undo brings the old title back; outlines whose
// items loop back list each item once and the program stays up.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "base/utf8.hpp"
#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The titles of qpdf's outline in document order, each bookmark object
// once (qpdf follows a loop back to an item it listed already), without
// the white space around them, which the program's reader drops.
std::vector<std::string> qpdf_titles(const fs::path& file) {
  const testkit::ProcessResult read =
      testkit::run_tool({"qpdf", "--json", "--json-key=outlines", file.string()}, {.seconds = 60});
  std::vector<std::string> titles;
  std::set<std::string> seen;
  const auto walk = [&](const Json& items, const auto& self) -> void {
    for (const Json& item : items) {
      if (!seen.insert(item["object"].get<std::string>()).second) continue;
      titles.emplace_back(base::utf8::trim(item["title"].get<std::string>()));
      self(item["kids"], self);
    }
  };
  walk(Json::parse(read.out)["outlines"], walk);
  return titles;
}

Json tree_items(Client& client) { return client.call("ui.inspect", {{"role", "treeitem"}})["result"]["widgets"]; }

std::vector<std::string> listed_titles(Client& client) {
  std::vector<std::string> titles;
  for (const Json& item : tree_items(client)) titles.push_back(item["label"]);
  return titles;
}

// Asks for the listed titles until they are the expected ones (about 10 s).
std::vector<std::string> wait_for_titles(Client& client, const std::vector<std::string>& expected) {
  std::vector<std::string> titles;
  for (int wait = 0; wait < 100; ++wait) {
    titles = listed_titles(client);
    if (titles == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return titles;
}

void open_bookmarks(Client& client) {
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "bookmarks"}}).contains("result"));
  wait_for_state(client, [](const Json& state) { return state["right_panel"] == "Bookmarks"; });
}

TEST(BookmarksWindow, ListsTheOutlineAndARenameIsSavedAndUndone) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__outlines_se.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  const fs::path document = folder / "outlines.pdf";
  fs::copy_file(source, document);
  const std::vector<std::string> before = qpdf_titles(document);
  ASSERT_EQ(before, (std::vector<std::string>{"P tags", "Hello", "World"}));

  Window window({document.string()}, WindowStart{.size = std::array{1440, 920}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_bookmarks(client);
  EXPECT_EQ(wait_for_titles(client, before), before);
  // The Inspector alone: notices come and go over the pages.
  Json inspector;
  const Json tabs = client.call("ui.inspect", {{"role", "Tab"}});
  for (const Json& tab : tabs["result"]["widgets"]) {
    if (tab["label"] == "Inspector") inspector = tab;
  }
  ASSERT_TRUE(inspector.is_object());
  const Json region = Json::array({float(inspector["rect"][0]) - 4, float(inspector["rect"][1]) - 4, 1440, 920});
  if (const std::optional<Picture> shot = screenshot(client, region)) {
    EXPECT_EQ(golden_mismatch(*shot, "bookmarks_panel"), "");
  }

  // Renamed from the row's context menu in a field that starts with the
  // old title.
  const Json rows = tree_items(client);
  ASSERT_EQ(rows.size(), 3u);
  const Json& rect = rows[1]["rect"];
  const float x = (float(rect[0]) + float(rect[2])) / 2, y = (float(rect[1]) + float(rect[3])) / 2;
  ASSERT_TRUE(client.call("ui.click", {{"x", x}, {"y", y}, {"button", "secondary"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Rename"}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  ASSERT_TRUE(client.call("ui.type", {{"text", "Intro"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  const std::vector<std::string> renamed{"P tags", "Intro", "World"};
  EXPECT_EQ(wait_for_titles(client, renamed), renamed);

  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}}).contains("result"));
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  EXPECT_EQ(qpdf_titles(document), renamed);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", document.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();

  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}}).contains("result"));
  EXPECT_EQ(wait_for_titles(client, before), before);
}

TEST(BookmarksWindow, OutlinesThatLoopListEachBookmarkOnce) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  for (const std::string name : {"qpdf__outlines-with-loop.pdf", "pdfium__bookmarks_circular.pdf"}) {
    const fs::path document = corpus_file(name);
    if (!fs::exists(document)) continue;
    Window window({document.string()});
    ASSERT_TRUE(window.client) << name;
    Client& client = *window.client;
    open_bookmarks(client);
    // Every row open, so that each bookmark read is drawn.
    for (int wait = 0; wait < 100 && !client.call("ui.click", {{"label", "Bookmark options"}}).contains("result");
         ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(client.call("ui.click", {{"label", "Expand all bookmarks"}}).contains("result")) << name;
    const std::vector<std::string> expected = qpdf_titles(document);
    EXPECT_EQ(wait_for_titles(client, expected), expected) << name;
    EXPECT_TRUE(window.app->running()) << name;
  }
}

}  // namespace
}  // namespace vl::gui_test
