// One file, one tab, one window, in the real program over the control
// channel. Whichever way a file a tab shows is opened again (ui.open by a
// link or another spelling of its path, the open dialog, Home's recent
// list, a drop on the window, a second start handing it over) its tab
// comes forward and none
// opens, so its edits are the ones saved (pdfinfo and qpdf read them). A
// Save As onto a file another tab shows closes that tab. A file another
// window of the program holds comes forward in that window, and is not
// opened a second time.
#include <gtest/gtest.h>

#include <fstream>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "qpdf__boxes.pdf";

// The names of the tabs, in order, and the active one's.
std::pair<std::vector<std::string>, std::string> tabs(Client& client) {
  const Json state = client.call("ui.state")["result"];
  std::vector<std::string> names;
  std::string active;
  for (const Json& document : state["documents"]) {
    names.push_back(document["name"].get<std::string>());
    if (document["active"] == true) active = names.back();
  }
  return {names, active};
}

// Waits (about 10 s) until that tab is the active one; the tabs then.
std::pair<std::vector<std::string>, std::string> once_active(Client& client, const std::string& name) {
  std::pair<std::vector<std::string>, std::string> now;
  for (int attempt = 0; attempt < 100; ++attempt) {
    now = tabs(client);
    if (now.second == name) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return now;
}

// Three copies of a corpus file in a folder, a link to the first and a
// folder to spell its path another way.
struct OneFileWindow : ::testing::Test {
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const fs::path source = corpus_file(kSource);
    if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    for (const fs::path& copy : {a, b, c}) fs::copy_file(source, copy);
    fs::create_symlink(a, folder / "link.pdf");
    fs::create_directory(folder / "sub");
  }
  testkit::ScratchDir folder;
  fs::path a = folder / "a.pdf", b = folder / "b.pdf", c = folder / "c.pdf";
};

TEST_F(OneFileWindow, EveryWayOfOpeningAFileATabShowsBringsThatTabForward) {
  // No file dialog program on PATH: the path is typed into the program's own.
  Window window({a.string(), b.string()}, {.path = ""});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::vector<std::string> both = {"a.pdf", "b.pdf"};
  ASSERT_EQ(tabs(client), (std::pair{both, std::string("b.pdf")}));
  // An edit of a that a second tab of it would lose at the next save.
  ok(client, "ui.open", {{"path", (folder / "link.pdf").string()}});
  ASSERT_EQ(tabs(client), (std::pair{both, std::string("a.pdf")}));
  ok(client, "ui.command", {{"id", "page.rotate"}});
  const auto back_to_b = [&] {
    ok(client, "ui.open", {{"path", b.string()}});
    ASSERT_EQ(tabs(client), (std::pair{both, std::string("b.pdf")}));
  };
  const struct {
    const char* way;
    std::function<void()> open;
  } ways[] = {
      {"ui.open by another spelling",
       [&] {
         ok(client, "ui.open", {{"path", (folder / "sub" / ".." / "a.pdf").string()}});
       }},
      {"the open dialog, by the link",
       [&] {
         ok(client, "ui.key", {{"key", "O"}, {"modifiers", {"ctrl"}}});
         type_file_choice(client, folder / "link.pdf", "Choose");
       }},
      {"Home's recent list",
       [&] {
         ok(client, "ui.set", {{"key", "home"}, {"value", "on"}});
         click_widget(client, "ListItem", "a.pdf");
       }},
      {"dropped on the window",
       [&] { EXPECT_EQ(xdnd_drop(window.app->pid(), 700, 500, {(folder / "link.pdf").string()}), ""); }},
      {"a second start",
       [&] {
         AppProcess second(window.home, {a.string()});
         EXPECT_EQ(second.wait_exit(std::chrono::seconds(30)), 0);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    back_to_b();
    way.open();
    EXPECT_EQ(once_active(client, "a.pdf"), (std::pair{both, std::string("a.pdf")}));
    EXPECT_EQ(client.call("ui.state")["result"]["documents"][0]["dirty"], true);
  }
  ok(client, "ui.command", {{"id", "file.save"}});
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved a.pdf");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", a.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
  EXPECT_EQ(rotations(a).front(), 90);
  EXPECT_EQ(page_text(a, 1), page_text(b, 1));
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST_F(OneFileWindow, SaveAsOntoAFileAnotherTabShowsClosesThatTab) {
  Window window({a.string(), b.string()}, {.path = ""});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ok(client, "ui.command", {{"id", "page.rotate"}});
  ok(client, "ui.command", {{"id", "file.save_as"}});
  type_file_choice(client, a, "Save");
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved a.pdf");
  // a's own tab is gone: its next save would have written its older pages
  // over what Save As wrote.
  EXPECT_EQ(tabs(client), (std::pair{std::vector<std::string>{"a.pdf"}, std::string("a.pdf")}));
  const Json state = client.call("ui.state")["result"];
  EXPECT_EQ(state["documents"][0]["path"], a.string());
  EXPECT_EQ(state["documents"][0]["dirty"], false);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", a.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
  EXPECT_EQ(rotations(a).front(), 90);
  EXPECT_EQ(rotations(b).front(), 0);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// A window of its own in the home of another, driven over a control
// channel of its own.
struct SecondWindow {
  SecondWindow(const Home& home, const std::vector<std::string>& files) {
    std::vector<std::string> args = {"--control", control.string()};
    args.insert(args.end(), files.begin(), files.end());
    app.emplace(home, args);
    if (auto details = wait_for_control_file(control)) {
      if (auto made = Client::authenticated(*details)) client.emplace(std::move(*made));
    }
  }
  testkit::ScratchDir folder;
  fs::path control = folder / "control.json";
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

TEST_F(OneFileWindow, AFileAnotherWindowHoldsComesForwardThereAndOpensNotHere) {
  Window first({a.string(), b.string()});
  ASSERT_TRUE(first.client);
  SecondWindow second(first.home, {c.string()});
  ASSERT_TRUE(second.client);
  wait_for_page(*second.client);
  ASSERT_EQ(tabs(*second.client), (std::pair{std::vector<std::string>{"c.pdf"}, std::string("c.pdf")}));

  // The second window asked for a file the first holds: the first shows it.
  const Json refused = second.client->call("ui.open", {{"path", (folder / "link.pdf").string()}});
  ASSERT_TRUE(refused.contains("error")) << refused.dump();
  EXPECT_EQ(refused["error"]["message"], "link.pdf is open in another Vellarin window.");
  EXPECT_EQ(once_active(*first.client, "a.pdf"),
            (std::pair{std::vector<std::string>{"a.pdf", "b.pdf"}, std::string("a.pdf")}));
  EXPECT_EQ(tabs(*second.client), (std::pair{std::vector<std::string>{"c.pdf"}, std::string("c.pdf")}));

  // And the other way round: the second window holds c.
  const Json held = first.client->call("ui.open", {{"path", c.string()}});
  ASSERT_TRUE(held.contains("error")) << held.dump();
  EXPECT_EQ(once_active(*second.client, "c.pdf").second, "c.pdf");
  EXPECT_EQ(tabs(*first.client).first, (std::vector<std::string>{"a.pdf", "b.pdf"}));

  // Once the second window is gone, the file opens here.
  second.client->call("ui.quit", Json::object());
  EXPECT_EQ(second.app->wait_exit(std::chrono::seconds(30)), 0);
  ok(*first.client, "ui.open", {{"path", c.string()}});
  EXPECT_EQ(tabs(*first.client),
            (std::pair{std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}, std::string("c.pdf")}));
  first.client->call("ui.quit", Json::object());
  EXPECT_EQ(first.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
