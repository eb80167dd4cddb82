// Every command the window lists as enabled, run in the real window on a
// two-page document: a dialog one opens closes again on Escape, and every
// registered dialog with an enabled command of its own opens. A stand-in
// zenity answers every file dialog with Cancel. New commands and dialogs
// are covered without changing this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "desktop/core/commands.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/registry.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/settings_table.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/units/units.hpp"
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

// Dialogs whose command asks for a file first, which the stand-in zenity
// cancels: they open once a file is chosen (their own window tests).
const std::set<std::string> kAfterAFile = {"ReplacePages"};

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

// A dialog's name in ui.state without its page ("Properties(Security)"
// is a Properties dialog).
std::string kind_of(const std::string& dialog) { return dialog.substr(0, dialog.find('(')); }

// Each registered dialog that carries out commands of its own, by its
// kind's name, with those commands.
std::map<std::string, std::vector<std::string>> dialogs_with_commands() {
  desktop::CommandTable commands;
  desktop::Requests requests;
  desktop::SettingTable settings;
  desktop::DialogHost dialogs;
  desktop::PanelHost panels;
  desktop::ToolHost tools;
  desktop::Registry registry(commands, requests, settings, dialogs, panels, tools);
  desktop::register_units(registry);
  std::map<std::string, std::vector<std::string>> found;
  for (const auto& unit : registry.units()) {
    auto* dialog = dynamic_cast<desktop::DialogUnit*>(unit.get());
    if (!dialog) continue;
    // Attached once more, to tables of its own, it shows which commands are its.
    desktop::CommandTable own;
    desktop::Requests answered;
    dialog->attach(own, answered);
    for (const std::string_view id : own.handled()) {
      found[kind_of(desktop::Dialog{dialog->kind()}.name())].emplace_back(id);
    }
  }
  return found;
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
  std::set<std::string> opened_kinds;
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
    opened_kinds.insert(kind_of(dialog.get<std::string>()));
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
  // Each dialog opens from an enabled command of its own, if it has one.
  const std::map<std::string, std::vector<std::string>> expected = dialogs_with_commands();
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> never_opened;
  for (const auto& [kind, ids] : expected) {
    const bool runs = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
      return !kLeftOut.contains(id) && std::find(commands.begin(), commands.end(), id) != commands.end();
    });
    if (runs && !kAfterAFile.contains(kind) && !opened_kinds.contains(kind)) {
      never_opened.push_back(kind + " (" + ids.front() + ")");
    }
    EXPECT_FALSE(kAfterAFile.contains(kind) && opened_kinds.contains(kind))
        << kind << " opens without a file now: take it off kAfterAFile";
  }
  EXPECT_TRUE(never_opened.empty()) << "no enabled command of theirs opened these dialogs:" << lines(never_opened)
                                    << "\nthe dialogs opened:" << lines(opened);
  EXPECT_TRUE(not_closed.empty()) << "Escape left these dialogs open:" << lines(not_closed);
  session->client().call("ui.quit");
}

// A crash-recovery copy that an ended run left in the home's recovery
// folder; its two files.
std::vector<fs::path> leave_recovery_copy(const Home& home) {
  const fs::path folder = home.path() / ".local" / "state" / "Vellarin" / "Recovery";
  fs::create_directories(folder);
  const std::string key = "1000-424242-1";
  const base::SharedBytes bytes = testkit::pdf(testkit::document("", 1));
  EXPECT_TRUE(testkit::write_file(folder / (key + ".pdf"), bytes->span()));
  const Json meta = {{"key", key}, {"name", "left.pdf"}, {"path", nullptr}, {"saved_at", 1000}, {"encrypted", false}};
  std::ofstream(folder / (key + ".json")) << meta.dump(2);
  return {folder / (key + ".pdf"), folder / (key + ".json")};
}

// Escape on the offer and on the question before a close decides nothing:
// the copies stay, the tab stays with its change.
TEST(UnitsWindow, EscapeOnTheRecoveryOfferAndTheSavePromptLosesNothing) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::vector<fs::path> copy = leave_recovery_copy(home);
  const fs::path document = home.path() / "two.pdf";
  ASSERT_TRUE(testkit::write_file(document, testkit::pdf(testkit::document("", 2))->span()));
  AppProcess app(home, {"--control", home.control_file().string(), document.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  Json state = wait_for_state(*client, [](const Json& s) { return s["documents"].size() == 1; });
  ASSERT_EQ(state["dialog"], "Recovery");
  ASSERT_TRUE(client->call("ui.key", {{"key", "Escape"}}).contains("result"));
  EXPECT_TRUE(wait_for_state(*client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"].is_null());
  for (const fs::path& file : copy) EXPECT_TRUE(fs::exists(file)) << file;

  ASSERT_TRUE(client->call("ui.command", {{"id", "page.delete"}}).contains("result"));
  ASSERT_EQ(client->call("ui.state")["result"]["documents"][0]["dirty"], true);
  const std::vector<std::pair<std::string, Json>> closes = {
      {"ui.command", {{"id", "file.close"}}}, {"ui.command", {{"id", "file.close_all"}}}, {"ui.quit", Json::object()}};
  for (const auto& [method, params] : closes) {
    SCOPED_TRACE(params.dump());
    ASSERT_TRUE(client->call(method, params).contains("result"));
    ASSERT_EQ(client->call("ui.state")["result"]["close_prompt"], true);
    ASSERT_TRUE(client->call("ui.key", {{"key", "Escape"}}).contains("result"));
    state = client->call("ui.state")["result"];
    EXPECT_EQ(state["close_prompt"], false);
    ASSERT_EQ(state["documents"].size(), 1u);
    EXPECT_EQ(state["documents"][0]["dirty"], true);
    EXPECT_EQ(state["documents"][0]["pages"], 1);
    EXPECT_TRUE(app.running());
  }
  client->call("ui.quit", Json::object());
  client->call("ui.click", {{"label", "Don't save"}});  // the window closes before it can answer
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
