// What the desktop program keeps between runs, end to end: settings given
// on the command line and over the control channel outlive the window,
// a hand-edited record still starts, and refused settings say why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// One run of the program in the home, driven over its control channel.
struct Session {
  Session(const Home& home, std::vector<std::string> args, const std::string& program = VL_VELLARIN) {
    std::error_code ignored;
    fs::remove(home.control_file(), ignored);
    args.insert(args.begin(), {"--control", home.control_file().string()});
    app.emplace(home, args, "", program);
    if (auto details = wait_for_control_file(home.control_file())) {
      if (auto made = Client::authenticated(*details)) client.emplace(std::move(*made));
    }
  }
  Json state() { return client->call("ui.state")["result"]; }
  Json set(const std::string& key, const std::string& value) {
    return client->call("ui.set", {{"key", key}, {"value", value}});
  }
  void quit() {
    client->call("ui.quit", Json::object());
    EXPECT_EQ(app->wait_exit(std::chrono::seconds(30)), 0);
  }
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

fs::path settings_file(const Home& home) { return home.settings_file(); }

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(SettingsWindow, OverridesWinAndOutliveTheWindow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  Json docking;
  {
    Session run(home, {"--theme", "dark", "--default-mode", "sign"});
    ASSERT_TRUE(run.client);
    Json state = run.state();
    EXPECT_EQ(state["theme_preference"], "Dark");
    EXPECT_EQ(state["default_mode"], "sign");
    EXPECT_EQ(run.set("autosave-minutes", "5")["result"], (Json{{"set", "autosave-minutes"}, {"value", "5"}}));
    // A name of no dialog opens About.
    EXPECT_EQ(run.set("dialog", "Preferencez")["result"]["set"], "dialog");
    EXPECT_EQ(run.state()["dialog"], "About");
    EXPECT_EQ(run.set("dialog", "none")["result"]["set"], "dialog");
    EXPECT_EQ(run.set("mode", "banana")["error"]["message"], "mode must be all, read, edit, convert or sign");
    EXPECT_EQ(run.set("language", "de")["result"]["set"], "language");
    EXPECT_EQ(run.state()["language"], "de");
    const Json buttons = run.client->call("ui.inspect", {{"role", "button"}})["result"];
    EXPECT_NE(buttons.dump().find("\"\u00d6ffnen\""), std::string::npos) << buttons.dump();
    EXPECT_EQ(run.set("language", "auto")["result"]["set"], "language");
    EXPECT_TRUE(run.state()["dialog"].is_null());
    // The tools panel moved to the right of the document view.
    const Json before = run.state()["docking"];
    docking = run.client->call(
        "ui.dock",
        {{"operation", "move"}, {"panel", "tools"}, {"target", "canvas"}, {"zone", "right"}})["result"]["docking"];
    ASSERT_TRUE(docking.is_object());
    EXPECT_NE(docking, before);
    run.quit();
  }
  EXPECT_EQ(mode_of(settings_file(home)), 0600u);
  EXPECT_EQ(mode_of(settings_file(home).parent_path()), 0700u);
  {
    Session run(home, {});
    ASSERT_TRUE(run.client);
    const Json state = run.state();
    EXPECT_EQ(state["theme_preference"], "Dark");
    EXPECT_EQ(state["default_mode"], "sign");
    EXPECT_EQ(state["autosave_minutes"], 5);
    EXPECT_EQ(state["docking"], docking);
    EXPECT_TRUE(state["dialog"].is_null());
    run.quit();
  }
  // A record edited by hand with members of the wrong types still starts,
  // with the defaults.
  { std::ofstream(settings_file(home)) << R"({"vellarin":"{\"theme\":7,\"autosave_minutes\":\"x\",\"recent\":5}"})"; }
  Session run(home, {});
  ASSERT_TRUE(run.client);
  const Json state = run.state();
  EXPECT_EQ(state["theme_preference"], "Light");
  EXPECT_EQ(state["autosave_minutes"], 1);
  run.quit();
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  return names;
}

// Settings are written under XDG_CONFIG_HOME; those an earlier version
// kept in its data folder move there once, and its logs from the state
// folder's Vellarin/logs into vellarin/logs, each with a line in the log,
// which only its owner may read; a window that quits leaves no socket or
// lock file of its instance behind.
TEST(SettingsWindow, AnEarlierDataFolderMovesOnceAndQuittingLeavesNoInstanceFiles) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const fs::path instance_folder = home.runtime() / "Vellarin";
  {
    Session run(home, {"--theme", "dark"});
    ASSERT_TRUE(run.client);
    // The instance's socket and lock, named for the display.
    EXPECT_EQ(names_in(instance_folder).size(), 2u) << testing::PrintToString(names_in(instance_folder));
    run.quit();
  }
  ASSERT_TRUE(fs::is_regular_file(settings_file(home)));
  EXPECT_EQ(names_in(instance_folder), std::vector<std::string>{});
  // As an earlier version left it.
  const fs::path former = home.path() / "data" / "Vellarin" / "data";
  fs::create_directories(former);
  fs::rename(settings_file(home), former / "settings.json");
  const fs::path former_logs = home.path() / ".local" / "state" / "Vellarin" / "logs";
  fs::create_directories(former_logs);
  std::ofstream(former_logs / "vellarin.2.log") << "an earlier version's log\n";
  {
    Session run(home, {});
    ASSERT_TRUE(run.client);
    EXPECT_EQ(run.state()["theme_preference"], "Dark");
    run.quit();
  }
  EXPECT_TRUE(fs::is_regular_file(settings_file(home)));
  EXPECT_FALSE(fs::exists(former.parent_path()));
  std::ifstream log(home.log_file());
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("moved " + (former / "settings.json").string() + " to " + settings_file(home).string()),
            std::string::npos)
      << logged;
  const fs::path moved_log = home.log_file().parent_path() / "vellarin.2.log";
  EXPECT_NE(logged.find("moved " + (former_logs / "vellarin.2.log").string() + " to " + moved_log.string()),
            std::string::npos)
      << logged;
  EXPECT_EQ(testkit::read_text(moved_log), "an earlier version's log\n");
  EXPECT_FALSE(fs::exists(former_logs));
  EXPECT_EQ(fs::status(home.log_file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names_in(instance_folder), std::vector<std::string>{});
}

std::size_t copies_in(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == ".json";
  return count;
}

// The description of the copy of the document of this name, none when
// there is none.
std::optional<Json> copy_of(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const Json meta = Json::parse(in, nullptr, false);
    if (meta.is_object() && meta["name"] == name) return meta;
  }
  return std::nullopt;
}

// The entry of the active tab in a state's documents.
Json active_document(const Json& state) {
  for (const Json& document : state["documents"]) {
    if (document["active"] == true) return document;
  }
  return nullptr;
}

// SIGTERM closes the window as its close button does, without the save
// prompt: the program ends with 0, the settings are saved, the recovery
// copy of an unsaved document stays and no instance file is left. It waits
// for the first autosave, a minute.
TEST(SettingsWindow, SigtermClosesTheWindowAndKeepsTheRecoveryCopies) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const fs::path text = home.path() / "notes.txt";
  { std::ofstream(text) << "Kept over a SIGTERM\n"; }
  const fs::path folder = home.path() / ".local" / "state" / "Vellarin" / "Recovery";
  Session run(home, {});
  ASSERT_TRUE(run.client);
  // A text file opens as a new document that was never saved.
  ASSERT_EQ(run.client->call("ui.open", {{"path", text.string()}})["result"]["opened"], text.string());
  for (int wait = 0; wait < 1800 && copies_in(folder) < 1; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(copies_in(folder), 1u);
  ASSERT_EQ(::kill(run.app->pid(), SIGTERM), 0);
  EXPECT_EQ(run.app->wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_TRUE(fs::is_regular_file(settings_file(home)));
  EXPECT_EQ(names_in(home.runtime() / "Vellarin"), std::vector<std::string>{});
  EXPECT_EQ(copies_in(folder), 1u);
}

// The autosave interval is a minute at least, so this test waits for one.
// The tool hub's, the comments list's and the comparison's own keys.
TEST(SettingsWindow, ToolCommentAndComparisonKeysChangeTheirPanels) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const fs::path pdf = home.path() / "three.pdf";
  {
    const base::ByteVec bytes = testkit::numbered_pdf(3);
    std::ofstream(pdf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Session run(home, {pdf.string()});
  ASSERT_TRUE(run.client);
  wait_for_page(*run.client);
  const struct {
    std::string key;
    std::string value;
    std::string refused;  // empty: accepted
    std::string member;   // of the active document's state when it starts with "active."
    Json shown;
  } rows[] = {
      {"tool", "edit", "", "left_panel", "Tool(\"edit\")"},
      {"tool", "nothing", "unknown tool nothing", "left_panel", "Tool(\"edit\")"},
      {"tools", "all", "", "tools_expanded", true},
      {"tools", "collapsed", "", "tools_expanded", false},
      {"comment", "2:3", "", "active.selected_comment", {{"page", 2}, {"index", 3}}},
      {"comment", " 0 : 1 ", "", "active.selected_comment", {{"page", 1}, {"index", 1}}},
      {"comment", "2", "comment: PAGE:INDEX", "active.selected_comment", {{"page", 1}, {"index", 1}}},
      {"comment", "x:1", "comment: PAGE:INDEX", "active.selected_comment", {{"page", 1}, {"index", 1}}},
      {"compare-side-by-side", "maybe", "compare-side-by-side must be on or off", "", nullptr},
      {"compare-side-by-side", "on", "Run a comparison first", "", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key + " " + row.value);
    const Json answer = run.set(row.key, row.value);
    if (row.refused.empty()) {
      EXPECT_EQ(answer["result"], (Json{{"set", row.key}, {"value", row.value}})) << answer.dump();
    } else {
      EXPECT_EQ(answer["error"]["message"], row.refused) << answer.dump();
    }
    if (row.member.empty()) continue;
    const Json state = run.state();
    const bool active = row.member.starts_with("active.");
    EXPECT_EQ((active ? state["active"] : state)[active ? row.member.substr(7) : row.member], row.shown);
  }
  run.quit();
}

TEST(SettingsWindow, UnsavedDocumentsOfAKilledWindowAreOfferedAndRestored) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const fs::path text = home.path() / "notes.txt";
  { std::ofstream(text) << "Recovered after a crash\n"; }
  const fs::path pdf = home.path() / "three.pdf";
  {
    const base::ByteVec bytes = testkit::numbered_pdf(3);
    std::ofstream(pdf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const fs::path folder = home.path() / ".local" / "state" / "Vellarin" / "Recovery";
  {
    Session run(home, {});
    ASSERT_TRUE(run.client);
    // A text file opens as a new document that was never saved; the PDF
    // loses its first page over the channel.
    ASSERT_EQ(run.client->call("ui.open", {{"path", text.string()}})["result"]["opened"], text.string());
    ASSERT_EQ(run.client->call("ui.open", {{"path", pdf.string()}})["result"]["opened"], pdf.string());
    ASSERT_TRUE(run.client->call("ui.command", {{"id", "page.delete"}}).contains("result"));
    ASSERT_EQ(active_document(run.state())["pages"], 2);
    for (int wait = 0; wait < 1800 && copies_in(folder) < 2; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(copies_in(folder), 2u);
    // A second window meanwhile neither offers nor removes the live copies.
    {
      Session second(home, {"--new-window"});
      ASSERT_TRUE(second.client);
      EXPECT_TRUE(second.state()["dialog"].is_null());
      second.quit();
    }
    EXPECT_EQ(copies_in(folder), 2u);
    ::kill(run.app->pid(), SIGKILL);
    run.app->wait_exit(std::chrono::seconds(30));
  }
  const std::optional<Json> meta = copy_of(folder, "three.pdf");
  ASSERT_TRUE(meta);
  const fs::path copy = home.path() / "copy.pdf";
  fs::copy_file(folder / (meta->at("key").get<std::string>() + ".pdf"), copy);
  Session run(home, {});
  ASSERT_TRUE(run.client);
  Json state = run.state();
  EXPECT_EQ(state["dialog"], "Recovery");
  EXPECT_EQ(state["documents"], Json::array());
  EXPECT_TRUE(run.client->call("ui.click", {{"label", "Recover"}}).contains("result"));
  state = run.state();
  ASSERT_EQ(state["documents"].size(), 2u);
  EXPECT_TRUE(state["dialog"].is_null());
  for (const Json& document : state["documents"]) {
    EXPECT_EQ(document["dirty"], true);
    // The text file came back as the PDF it was made into.
    EXPECT_EQ(document["pages"], document["name"] == "notes.pdf" ? 1 : 2) << document.dump();
  }
  // The restored PDF keeps its file: saving writes the edit there.
  for (int turn = 0; turn < 2 && active_document(run.state())["name"] != "three.pdf"; ++turn) {
    run.client->call("ui.key", {{"key", "Tab"}, {"modifiers", {"ctrl"}}});
  }
  ASSERT_EQ(active_document(run.state())["name"], "three.pdf");
  ASSERT_TRUE(run.client->call("ui.command", {{"id", "file.save"}}).contains("result"));
  EXPECT_EQ(active_document(wait_for_state(
                *run.client, [](const Json& s) { return active_document(s)["dirty"] == false; }))["dirty"],
            false);
  const testkit::ProcessResult checked = testkit::run_tool({"qpdf", "--check", pdf.string()}, {.seconds = 60});
  EXPECT_TRUE(checked.exited_with(0)) << checked.describe();
  EXPECT_EQ(page_count(copy), 2u);
  EXPECT_EQ(page_count(pdf), 2u);
  // The text document's changes are still unsaved, so quitting asks first.
  EXPECT_EQ(run.client->call("ui.quit", Json::object())["result"]["needs_confirmation"], true);
  EXPECT_EQ(run.state()["close_prompt"], true);
  run.client->call("ui.click", {{"label", "Don't save"}});  // the window closes before it can answer
  EXPECT_EQ(run.app->wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(copies_in(folder), 0u);
}

// A copy of the program in a folder of its own with a portable marker.
fs::path portable_copy(const Home& home) {
  const fs::path folder = home.path() / "program";
  fs::create_directories(folder);
  const fs::path program = folder / "vellarin";
  std::error_code linked;
  fs::create_hard_link(VL_VELLARIN, program, linked);
  if (linked) fs::copy_file(VL_VELLARIN, program);
  { std::ofstream(folder / "portable.txt") << "portable\n"; }
  return program;
}

TEST(SettingsWindow, PortableMarkerKeepsTheDataBesideTheProgram) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const fs::path program = portable_copy(home);
  const fs::path folder = program.parent_path();
  {
    Session run(home, {"--theme", "dark"}, program.string());
    ASSERT_TRUE(run.client);
    run.quit();
  }
  EXPECT_TRUE(fs::is_regular_file(folder / "VellarinData" / "settings.json"));
  EXPECT_FALSE(fs::exists(settings_file(home)));
  // A data folder that cannot be made: the notice, and the user's folder.
  fs::remove_all(folder / "VellarinData");
  { std::ofstream(folder / "VellarinData") << "in the way\n"; }
  Session run(home, {}, program.string());
  ASSERT_TRUE(run.client);
  const Json state = run.state();
  EXPECT_EQ(state["theme_preference"], "Light");  // not the portable settings
  ASSERT_TRUE(state["notice"].is_string());
  EXPECT_EQ(state["notice"].get<std::string>().rfind(
                "Portable mode is off: " + (folder / "VellarinData").string() + " can't be written (", 0),
            0u)
      << state["notice"];
  run.quit();
  EXPECT_TRUE(fs::is_regular_file(settings_file(home)));
}

// A portable copy and the installed one keep their windows apart: files
// given to a portable start go to the portable window only.
TEST(SettingsWindow, PortableCopyHandsFilesOnlyToAPortableWindow) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const fs::path program = portable_copy(home);
  const fs::path file = home.path() / "notes.txt";
  { std::ofstream(file) << "handed over\n"; }
  Session installed(home, {});
  ASSERT_TRUE(installed.client);
  AppProcess portable(home, {file.string()}, "", program.string());
  EXPECT_FALSE(portable.wait_exit(std::chrono::seconds(3)));  // its own window
  AppProcess second(home, {file.string()}, "", program.string());
  EXPECT_EQ(second.wait_exit(std::chrono::seconds(30)), 0);  // handed to the portable window
  EXPECT_EQ(installed.state()["documents"], Json::array());
  EXPECT_TRUE(portable.running());
  installed.quit();
}

}  // namespace
}  // namespace vl::gui_test
