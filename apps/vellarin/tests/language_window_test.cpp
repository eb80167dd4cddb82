// The window in Arabic: started with --language ar, the menu bar and an
// open menu show the Arabic catalog's texts in the order they are read
// right to left (fribidi, reading the catalog file itself, says which),
// and the title strip and the open File menu look as recorded. In every
// other language the start notice, the page's accessible name, the menu
// bar, the tools hub, the open File menu, the Print dialog and
// Preferences show no English text their catalog translates, and at
// twice the size the Preferences page of a language with long words
// keeps its rows inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// English to the language's texts from the plain entries of its shipped
// catalog.
std::map<std::string, std::string> catalog_of(const std::string& code) {
  std::map<std::string, std::string> rows;
  std::ifstream in(fs::path(VL_CATALOG_DIR) / (code + ".tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '\t') continue;
    const std::size_t tab = line.find('\t', 1);
    rows.emplace(line.substr(1, tab - 1), line.substr(tab + 1));
  }
  return rows;
}

// How fribidi lays the text out in a right-to-left paragraph.
std::string fribidi_rtl(const std::string& text) {
  testkit::ScratchDir scratch;
  { std::ofstream(scratch / "in.txt") << text << "\n"; }
  const testkit::ProcessResult run =
      testkit::run_tool({"fribidi", "--rtl", "--nopad", "--nobreak", "--clean", "--reordernsm"},
                        {.seconds = 30, .input_file = (scratch / "in.txt").string()});
  std::string out = run.out;
  if (out.ends_with('\n')) out.pop_back();
  return out;
}

// The labels of the widgets of that role once some are on screen.
std::set<std::string> labels(Client& client, const std::string& role) {
  std::set<std::string> out;
  for (int attempt = 0; attempt < 100 && out.empty(); ++attempt) {
    const Json reply = client.call("ui.inspect", {{"role", role}, {"limit", 400}});
    for (const Json& w : reply["result"]["widgets"]) out.insert(w.value("label", ""));
    if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return out;
}

TEST(LanguageWindow, ArabicMenusReadRightToLeftAsTheCatalogSays) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("fribidi")) GTEST_SKIP() << "fribidi is not installed";
  const fs::path document = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(document)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::map<std::string, std::string> catalog = catalog_of("ar");
  ASSERT_GE(catalog.size(), 10u);
  Window window({"--language", "ar", document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  EXPECT_EQ(client.call("ui.state")["result"]["language"], "ar");

  const std::set<std::string> buttons = labels(client, "button");
  for (const char* menu : {"File", "Edit", "Pages", "View", "Help"}) {
    SCOPED_TRACE(menu);
    ASSERT_TRUE(catalog.contains(menu));
    EXPECT_TRUE(buttons.contains(fribidi_rtl(catalog.at(menu)))) << Json(buttons).dump();
    EXPECT_FALSE(buttons.contains(menu));
  }
  ASSERT_TRUE(
      client.call("ui.click", {{"label", fribidi_rtl(catalog.at("File"))}, {"role", "button"}}).contains("result"));
  const std::set<std::string> items = labels(client, "menuitem");
  for (const char* entry : {"Open…", "Save as…", "Print…", "Close file"}) {
    SCOPED_TRACE(entry);
    ASSERT_TRUE(catalog.contains(entry));
    EXPECT_TRUE(items.contains(fribidi_rtl(catalog.at(entry)))) << Json(items).dump();
  }
  const std::optional<Picture> shot = screenshot(client, Json{0, 0, 720, 520});
  ASSERT_TRUE(shot);
  EXPECT_EQ(golden_mismatch(*shot, "language_ar_file_menu"), "");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// The labels drawn now that read as an English text the catalog gives
// another translation for, unless they are themselves the translation of
// another text (German "Start" is the translation of "Home").
std::set<std::string> english_left(Client& client, const std::map<std::string, std::string>& catalog) {
  std::set<std::string> translations;
  for (const auto& [english, translated] : catalog) translations.insert(translated);
  std::set<std::string> left;
  const Json reply = client.call("ui.inspect", {{"limit", 5000}});
  for (const Json& w : reply["result"]["widgets"]) {
    const std::string label = w.value("label", "");
    const auto found = catalog.find(label);
    if (found != catalog.end() && found->second != label && !translations.contains(label)) left.insert(label);
  }
  return left;
}

class EveryLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryLanguage, TheMenusToolsAndDialogsShowNoEnglishTheCatalogTranslates) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path document = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(document)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::string code = GetParam();
  const std::map<std::string, std::string> catalog = catalog_of(code);
  ASSERT_TRUE(catalog.contains("File")) << code;
  Window window({"--language", code, document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json state = client.call("ui.state")["result"];
  EXPECT_EQ(state["language"], code);
  // The start notice about drawing in software (Xvfb's renderer) and the
  // page's accessible name read in the language too.
  const std::string software =
      "Vellarin is drawing without a graphics processor, so it may be slow. Updating the graphics driver may help.";
  ASSERT_TRUE(catalog.contains(software) && catalog.contains("Page {label}")) << code;
  if (state["notice"].is_string()) {
    EXPECT_EQ(state["notice"], catalog.at(software));
  }
  std::string first_page = catalog.at("Page {label}");
  first_page.replace(first_page.find("{label}"), 7, "1");
  EXPECT_TRUE(labels(client, "image").contains(first_page)) << Json(labels(client, "image")).dump();
  // The menu bar, the mode bar and the tools hub beside the document.
  ASSERT_TRUE(labels(client, "button").contains(catalog.at("File")));
  EXPECT_EQ(english_left(client, catalog), std::set<std::string>{});

  ASSERT_TRUE(client.call("ui.click", {{"label", catalog.at("File")}, {"role", "button"}}).contains("result"));
  ASSERT_TRUE(labels(client, "menuitem").contains(catalog.at("Close file")));
  EXPECT_EQ(english_left(client, catalog), std::set<std::string>{}) << "the File menu";
  client.call("ui.key", {{"key", "Escape"}});

  for (const char* command : {"print.dialog", "app.preferences"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(client.call("ui.command", {{"id", command}}).contains("result"));
    ASSERT_TRUE(wait_for_state(client, [](const Json& s) { return !s["dialog"].is_null(); })["dialog"].is_string());
    EXPECT_EQ(english_left(client, catalog), std::set<std::string>{});
    client.call("ui.key", {{"key", "Escape"}});
    wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); });
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// At twice the interface size the Preferences page of a language with
// long words (or shaped script) keeps every row inside it: choices wrap
// onto a new line, labels and fields are cut to the room left, so that
// the page never scrolls sideways.
class LongLanguages : public ::testing::TestWithParam<const char*> {};

TEST_P(LongLanguages, PreferencesRowsEndInsideThePageAtDoubleSize) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path document = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(document)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::string code = GetParam();
  const bool rtl = code == "ar";
  if (rtl && !testkit::tool_available("fribidi")) GTEST_SKIP() << "fribidi is not installed";
  const std::map<std::string, std::string> catalog = catalog_of(code);
  const auto shown = [&](const std::string& english) {
    return rtl ? fribidi_rtl(catalog.at(english)) : catalog.at(english);
  };
  Window window({"--language", code, "--ui-scale", "200", document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "app.preferences"}}).contains("result"));
  ASSERT_TRUE(wait_for_state(client, [](const Json& s) { return !s["dialog"].is_null(); })["dialog"].is_string());
  const std::string title = shown("Preferences"), ok = shown("OK");
  // The page's widgets follow its title, and its OK ends level with the
  // page's right edge.
  std::vector<Json> page;
  Json ok_button;
  for (int attempt = 0; attempt < 50 && ok_button.is_null(); ++attempt) {
    page.clear();
    bool in_page = false;
    const Json reply = client.call("ui.inspect", {{"limit", 5000}});
    for (const Json& w : reply["result"]["widgets"]) {
      const std::string label = w.value("label", "");
      if (w["role"] == "Label" && label == title) in_page = true;
      if (in_page && w["role"] == "Button" && label == ok) ok_button = w;
      if (in_page && ok_button.is_null()) page.push_back(w);
    }
    if (ok_button.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(ok_button.is_object());
  ASSERT_GT(page.size(), 30u);
  const float right = ok_button["rect"][2].get<float>();
  for (const Json& w : page) {
    EXPECT_LE(w["rect"][2].get<float>(), right + 0.5f) << w["role"] << " " << w.value("label", "");
  }
  // The first drop-down is the interface language, named in its own
  // script: Arabic as it reads, right to left.
  const auto language = std::find_if(page.begin(), page.end(), [](const Json& w) { return w["role"] == "ComboBox"; });
  ASSERT_NE(language, page.end());
  if (rtl) {
    EXPECT_EQ(language->value("value", ""), fribidi_rtl("\u0627\u0644\u0639\u0631\u0628\u064a\u0629"));
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, LongLanguages, ::testing::Values("de", "ru", "fr", "ja", "ar", "te"));

INSTANTIATE_TEST_SUITE_P(Catalogs, EveryLanguage,
                         ::testing::Values("ja", "zh-hans", "zh-hant", "cs", "pt-br", "de", "es", "fr", "ru", "bg",
                                           "te", "hu", "uk", "it", "pl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace vl::gui_test
