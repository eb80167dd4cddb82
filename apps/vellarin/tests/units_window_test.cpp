// Every command the window lists as enabled, run in the real window on a
// two-page document: a dialog one opens closes again on Escape. A stand-in
// zenity answers every file dialog with Cancel. New commands and dialogs
// are covered without changing this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Commands left out: they close the tab the others run on, or need
// parameters of their own. None quits or prints without a dialog first.
const std::set<std::string> kLeftOut = {"file.close", "file.close_all", "ui.dock"};

// Dialogs the program still draws itself that Escape leaves open, a fault
// each until the dialog host draws them. One that closes on Escape now
// leaves this list.
const std::set<std::string> kEscapeLeavesOpen = {};

// The window on the document, its page drawn.
struct Session {
  Session(const fs::path& document, const fs::path& programs) : window({document.string()}, {.programs = programs}) {}
  bool ready() const { return window.client && window.state["active"].is_object(); }
  Client& client() { return *window.client; }
  Window window;
};

// The enabled commands' ids as ui.commands lists them now.
std::vector<std::string> enabled_commands(Client& client) {
  std::vector<std::string> ids;
  const Json listed = client.call("ui.commands");
  for (const Json& command : listed["result"]["commands"]) {
    if (command["enabled"] == true) ids.push_back(command["id"].get<std::string>());
  }
  return ids;
}

std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "\n  " + item;
  return text;
}

TEST(UnitsWindow, EveryDialogAnEnabledCommandOpensClosesOnEscape) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir folder;
  const fs::path document = folder / "two.pdf";
  {
    const base::SharedBytes bytes = testkit::pdf(testkit::document("", 2));
    ASSERT_TRUE(testkit::write_file(document, bytes->span()));
  }
  const fs::path programs = folder / "programs";
  fs::create_directory(programs);
  write_program(programs / "zenity", "exit 1\n");

  auto session = std::make_unique<Session>(document, programs);
  ASSERT_TRUE(session->ready());
  const std::vector<std::string> commands = enabled_commands(session->client());
  ASSERT_FALSE(commands.empty());
  std::vector<std::string> opened;
  std::vector<std::string> not_closed;
  for (const std::string& id : commands) {
    if (kLeftOut.contains(id)) continue;
    SCOPED_TRACE(id);
    // What an earlier command changed (the document left for the combine
    // view, a tab more) starts over in a window of its own.
    const Json before = session->client().call("ui.state")["result"];
    if (!before["active"].is_object() || before["documents"].size() != 1) {
      session->client().call("ui.quit");
      session.reset();
      session = std::make_unique<Session>(document, programs);
      ASSERT_TRUE(session->ready());
    }
    const std::vector<std::string> now = enabled_commands(session->client());
    if (std::find(now.begin(), now.end(), id) == now.end()) continue;
    Client& client = session->client();
    ASSERT_TRUE(client.call("ui.command", {{"id", id}}).contains("result"));
    const Json dialog = client.call("ui.state")["result"]["dialog"];
    if (dialog.is_null()) continue;
    opened.push_back(id + " -> " + dialog.get<std::string>());
    ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));
    Json after = client.call("ui.state")["result"];
    for (int attempt = 0; attempt < 20 && !after["dialog"].is_null(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      after = client.call("ui.state")["result"];
    }
    const bool known = kEscapeLeavesOpen.contains(dialog.get<std::string>());
    if (!after["dialog"].is_null()) {
      if (!known) not_closed.push_back(id + " -> " + dialog.get<std::string>());
      client.call("ui.set", {{"key", "dialog"}, {"value", "none"}});
    } else {
      EXPECT_FALSE(known) << dialog << " closes on Escape now: take it off kEscapeLeavesOpen";
    }
  }
  EXPECT_GE(opened.size(), 5u) << "the dialogs opened:" << lines(opened);
  EXPECT_TRUE(not_closed.empty()) << "Escape left these dialogs open:" << lines(not_closed);
  session->client().call("ui.quit");
}

}  // namespace
}  // namespace vl::gui_test
