// The last session end to end: the documents open when the window quits,
// the unsaved one closed by its prompt included, come back at the next
// start at their pages with the same tab active; files given to that start
// open after them and are not opened twice.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

struct Window {
  Window(const Home& home, std::vector<std::string> files) {
    std::error_code ignored;
    fs::remove(home.control_file(), ignored);
    files.insert(files.begin(), {"--control", home.control_file().string()});
    app.emplace(home, files);
    if (auto made = connect(home)) client.emplace(std::move(*made));
  }
  Json state() { return client->call("ui.state")["result"]; }
  Json call(const std::string& method, const Json& params) { return client->call(method, params); }
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

// The paths of the open tabs in order, and the active one's path and page.
struct Tabs {
  std::vector<std::string> paths;
  std::string active;
  Json page;
};
Tabs tabs_of(const Json& state) {
  Tabs tabs;
  for (const Json& document : state["documents"]) {
    tabs.paths.push_back(document["path"].get<std::string>());
    if (document["active"] == true) tabs.active = tabs.paths.back();
  }
  tabs.page = state["active"]["page"];
  return tabs;
}

TEST(SessionWindow, QuitThenStartAgainReopensTheTabsAtTheirPages) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path book = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(book)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Home home;
  testkit::ScratchDir folder;
  const fs::path boxes = folder / "boxes.pdf";
  const fs::path edited = folder / "edited.pdf";
  fs::copy_file(corpus_file("qpdf__boxes.pdf"), boxes);
  fs::copy_file(corpus_file("qpdf__boxes.pdf"), edited);
  const fs::path settings = home.settings_file();
  fs::create_directories(settings.parent_path());
  { std::ofstream(settings) << R"({"vellarin":"{\"reopen_last_session\":true}"})"; }
  {
    Window run(home, {});
    ASSERT_TRUE(run.client);
    for (const fs::path& file : {book, boxes, edited}) {
      ASSERT_TRUE(run.call("ui.open", {{"path", file.string()}}).contains("result")) << file;
    }
    // The third has a change, so quitting asks about it and closes it first.
    ASSERT_TRUE(run.call("ui.command", {{"id", "page.rotate_dialog"}}).contains("result"));
    ASSERT_TRUE(run.call("ui.click", {{"label", "OK"}}).contains("result"));
    ASSERT_EQ(run.state()["documents"][2]["dirty"], true);
    ASSERT_TRUE(run.call("ui.key", {{"key", "1"}, {"modifiers", {"ctrl"}}}).contains("result"));
    for (int wait = 0; wait < 100 && tabs_of(run.state()).active != book.string(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(run.call("ui.set", {{"key", "page"}, {"value", "3"}}).contains("result"));
    const Tabs before = tabs_of(run.state());
    ASSERT_EQ(before.active, book.string());
    ASSERT_EQ(before.page, 3);
    EXPECT_EQ(run.call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
    run.call("ui.click", {{"label", "Don't save"}});  // the window closes before it can answer
    ASSERT_EQ(run.app->wait_exit(std::chrono::seconds(30)), 0);
  }
  {
    Window run(home, {});
    ASSERT_TRUE(run.client);
    const Tabs after = tabs_of(run.state());
    EXPECT_EQ(after.paths, (std::vector<std::string>{book.string(), boxes.string(), edited.string()}));
    EXPECT_EQ(after.active, book.string());
    EXPECT_EQ(after.page, 3);
    EXPECT_EQ(run.state()["documents"][2]["dirty"], false);  // the file as it was left
    run.call("ui.quit", Json::object());
    ASSERT_EQ(run.app->wait_exit(std::chrono::seconds(30)), 0);
  }
  // A file given to the start opens once, after the reopened ones, active.
  Window run(home, {boxes.string()});
  ASSERT_TRUE(run.client);
  const Tabs given = tabs_of(run.state());
  EXPECT_EQ(given.paths, (std::vector<std::string>{book.string(), edited.string(), boxes.string()}));
  EXPECT_EQ(given.active, boxes.string());
  run.call("ui.quit", Json::object());
  EXPECT_EQ(run.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
