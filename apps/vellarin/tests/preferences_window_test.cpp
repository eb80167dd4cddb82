// Preferences, About and Check for updates in the real window, driven over
// the control channel: Deutsch picked in the language list turns the bars
// German at once and after a restart in the same home, the update check
// says there is no release channel, About shows the version --version
// prints, and the Preferences page looks as recorded in English and German,
// its hints wrapped clear of its scroll bar.
#include <gtest/gtest.h>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// One run of the program with no document in the home.
struct PlainRun {
  explicit PlainRun(const Home& home) {
    std::error_code ignored;
    fs::remove(home.control_file(), ignored);
    app.emplace(home, std::vector<std::string>{"--control", home.control_file().string()});
    if (auto details = wait_for_control_file(home.control_file())) {
      if (auto made = Client::authenticated(*details)) client.emplace(std::move(*made));
    }
  }
  Json command(const std::string& id) { return client->call("ui.command", {{"id", id}}); }
  Json widgets(const std::string& role) {
    return client->call("ui.inspect", {{"role", role}, {"limit", 400}})["result"]["widgets"];
  }
  // The one widget of that role and label; null when there is none.
  Json widget(const std::string& role, const std::string& label) {
    for (const Json& w : widgets(role)) {
      if (w.value("label", "") == label) return w;
    }
    return nullptr;
  }
  std::vector<std::string> labels(const std::string& role) {
    std::vector<std::string> out;
    for (const Json& w : widgets(role)) out.push_back(w.value("label", ""));
    return out;
  }
  bool shows(const std::string& role, const std::string& label) { return !widget(role, label).is_null(); }
  // Opens the language list and picks the entry.
  void pick_language(const std::string& name) {
    const Json box = widget("combobox", "Interface language");
    ASSERT_TRUE(box.is_object());
    ASSERT_TRUE(client->call("ui.click", {{"id", box["id"]}}).contains("result"));
    Json entry;
    for (int attempt = 0; attempt < 50 && !entry.is_object(); ++attempt) entry = widget("option", name);
    ASSERT_TRUE(entry.is_object()) << "no entry " << name;
    ASSERT_TRUE(client->call("ui.click", {{"id", entry["id"]}}).contains("result"));
  }
  void quit() {
    client->call("ui.quit", Json::object());
    EXPECT_EQ(app->wait_exit(std::chrono::seconds(30)), 0);
  }
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

std::string printed_version() {
  const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN, "--version"}, {.seconds = 30});
  std::string line = run.out.substr(0, run.out.find('\n'));
  return line.substr(line.rfind(' ') + 1);
}

// The Preferences window from its title down to the date section, which
// shows today's date; the two headings as the language names them.
std::optional<Picture> page_picture(PlainRun& run, const std::string& heading, const std::string& date_heading) {
  const Json title = run.widget("label", heading);
  const Json dates = run.widget("label", date_heading);
  const Json ok = run.widget("button", "OK");
  if (!title.is_object() || !dates.is_object() || !ok.is_object()) return std::nullopt;
  const float left = title["rect"][0].get<float>() - 8;
  const float top = title["rect"][1].get<float>() - 8;
  const float right = ok["rect"][2].get<float>() + 4;
  const float bottom = dates["rect"][1].get<float>() - 4;
  return screenshot(*run.client, Json::array({left, top, right, bottom}));
}

// The page's labels that run under its scroll bar or past it: the page
// scrolls in a window of the default size, and its hints wrap at the edge
// the bar leaves (the bar as wide as the toolkit's default, 14 points).
std::vector<std::string> labels_under_the_scroll_bar(PlainRun& run) {
  const Json ok = run.widget("button", "OK");
  if (!ok.is_object()) return {"no OK button"};
  const float right = ok["rect"][2].get<float>() - 14;
  std::vector<std::string> out;
  for (const Json& label : run.widgets("label")) {
    const Json& r = label["rect"];
    if (r[1].get<float>() < ok["rect"][1].get<float>() && r[2].get<float>() > right + 0.5f)
      out.push_back(label.value("label", "") + " " + r.dump());
  }
  return out;
}

TEST(PreferencesWindow, DeutschTurnsTheBarsGermanAtOnceAndAfterARestart) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  {
    PlainRun run(home);
    ASSERT_TRUE(run.client);
    ASSERT_TRUE(run.command("app.preferences").contains("result"));
    wait_for_state(*run.client, [](const Json& s) { return s["dialog"] == "Preferences"; });
    ASSERT_TRUE(run.shows("button", "Open"));
    run.pick_language("Deutsch");
    const Json state = wait_for_state(*run.client, [](const Json& s) { return s["language"] == "de"; });
    EXPECT_EQ(state["language"], "de");
    EXPECT_EQ(state["dialog"], "Preferences");
    const std::vector<std::string> buttons = run.labels("button");
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "\u00d6ffnen"), buttons.end());
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "Open"), buttons.end());
    EXPECT_EQ(run.widget("combobox", "Sprache der Oberfl\u00e4che").value("value", ""), "Deutsch");
    EXPECT_TRUE(run.shows("label", "Datumsformat"));
    run.quit();
  }
  PlainRun again(home);
  ASSERT_TRUE(again.client);
  EXPECT_EQ(again.client->call("ui.state")["result"]["language"], "de");
  EXPECT_TRUE(again.shows("button", "\u00d6ffnen"));
  EXPECT_FALSE(again.shows("button", "Open"));
  again.quit();
}

TEST(PreferencesWindow, ThePageLooksAsRecordedInEnglishAndGerman) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  PlainRun run(home);
  ASSERT_TRUE(run.client);
  ASSERT_TRUE(run.command("app.preferences").contains("result"));
  wait_for_state(*run.client, [](const Json& s) { return s["dialog"] == "Preferences"; });
  std::optional<Picture> english = page_picture(run, "Preferences", "Date format");
  ASSERT_TRUE(english);
  EXPECT_EQ(golden_mismatch(*english, "preferences_en"), "");
  EXPECT_EQ(labels_under_the_scroll_bar(run), std::vector<std::string>{});
  run.pick_language("Deutsch");
  wait_for_state(*run.client, [](const Json& s) { return s["language"] == "de"; });
  std::optional<Picture> german = page_picture(run, "Einstellungen", "Datumsformat");
  ASSERT_TRUE(german);
  EXPECT_EQ(golden_mismatch(*german, "preferences_de"), "");
  EXPECT_EQ(labels_under_the_scroll_bar(run), std::vector<std::string>{});
  run.quit();
}

TEST(UpdatesWindow, WithoutAReleaseChannelTheCheckSaysSo) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  PlainRun run(home);
  ASSERT_TRUE(run.client);
  ASSERT_TRUE(run.command("help.check_updates").contains("result"));
  wait_for_state(*run.client, [](const Json& s) { return s["dialog"] == "Updates"; });
  EXPECT_TRUE(run.shows("label", "Couldn't check for updates: Vellarin does not have a release channel yet."));
  EXPECT_TRUE(run.shows("label", "You have version " + printed_version() + "."));
  ASSERT_TRUE(run.client->call("ui.click", {{"label", "Close"}, {"role", "button"}}).contains("result"));
  EXPECT_TRUE(wait_for_state(*run.client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"].is_null());
  run.quit();
}

TEST(AboutWindow, ShowsTheVersionTheProgramPrints) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::string version = printed_version();
  ASSERT_FALSE(version.empty());
  Home home;
  PlainRun run(home);
  ASSERT_TRUE(run.client);
  ASSERT_TRUE(run.command("help.about").contains("result"));
  wait_for_state(*run.client, [](const Json& s) { return s["dialog"] == "About"; });
  EXPECT_TRUE(run.shows("label", "Version " + version));
  EXPECT_TRUE(run.shows("label", "A private, offline-first PDF reader and editor."));
  EXPECT_TRUE(run.shows("image", "Vellarin"));
  run.quit();
}

}  // namespace
}  // namespace vl::gui_test
