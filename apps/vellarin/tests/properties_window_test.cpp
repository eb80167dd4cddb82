// Document Properties in the real window: its Fonts tab lists what
// pdffonts lists (and exactly what the command-line inspection lists), and
// what is typed on its Description and Initial View tabs is saved as
// pdfinfo and qpdf read it, in a plain and in a password-protected file;
// the saved view is the one the window reopens the file in.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// One font as a row shows it and as pdffonts lists it: the name without a
// subset prefix, the subtype, embedded and subset.
using FontRow = std::tuple<std::string, std::string, bool, bool>;

// pdffonts' type column in the subtype names of the font dictionary.
std::string subtype_of(const std::string& type) {
  // Only the start of the column is compared: "Type 1C" becomes Type1, and "CID TrueType" becomes
  // Type0, the subtype of the composite font rather than of its descendant.
  if (type.starts_with("CID")) return "Type0";
  if (type.starts_with("Type 1")) return "Type1";
  if (type.starts_with("TrueType")) return "TrueType";
  if (type.starts_with("Type 3")) return "Type3";
  // A type not known here passes through unchanged, so it shows up in the failed comparison under
  // pdffonts' own name.
  return type;
}

// The output is cut at fixed columns, because a type such as "Type 1C" has a space of its own and
// splitting at blanks would break it. The rows form a set, so a font listed as several objects
// with the same four values counts once, as it does on the tab's side.
std::set<FontRow> pdffonts_rows(const fs::path& file) {
  const testkit::ProcessResult listed = testkit::run_tool({"pdffonts", file.string()});
  EXPECT_TRUE(listed.ok()) << listed.describe();
  std::set<FontRow> rows;
  std::istringstream lines(listed.out);
  std::string line;
  // The first two lines are the column titles and the dashes under them.
  for (int skipped = 0; skipped < 2 && std::getline(lines, line); ++skipped) {
  }
  const std::regex prefix("^[A-Z]{6}\\+");
  while (std::getline(lines, line)) {
    // A shorter line has no complete flags column, and the substr(72) below would throw on one
    // that ends before it.
    if (line.size() < 80) continue;
    std::string name = line.substr(0, 37);
    // For a name of nothing but blanks find_last_not_of gives npos; adding one wraps to 0 and the
    // whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    // "ABCDEF+Times" becomes "Times": six capitals and a plus sign, at the start only.
    name = std::regex_replace(name, prefix, "");
    std::string type = line.substr(37, 18);
    type.erase(type.find_last_not_of(' ') + 1);
    // Past the encoding column come the yes/no flags; the first two words are embedded and subset,
    // and the rest of the line is not read.
    std::istringstream flags(line.substr(72));
    std::string emb, sub;
    flags >> emb >> sub;
    rows.emplace(name, subtype_of(type), emb == "yes", sub == "yes");
  }
  return rows;
}

// The rows of the Fonts tab: each value label after its font's label.
std::set<FontRow> fonts_tab_rows(Client& client) {
  // Rows are found by the order of the labels in the reply, so the limit has to be high enough for
  // the whole dialog; a reply cut short would lose fonts.
  const Json labels = client.call("ui.inspect", {{"role", "label"}, {"limit", 5000}})["result"]["widgets"];
  // The value label reads as subtype, an optional middle part, then the embedding. "TrueType ·
  // Embedded subset" gives TrueType in the first group and "Embedded subset" in the second; labels
  // of another form are passed over.
  const std::regex value("^(\\S+)(?: \u00b7 .+)? \u00b7 (Embedded subset|Embedded|Not embedded \\(substituted\\))$");
  std::set<FontRow> rows;
  // Starts at 1 because a match takes its font's name from the label before it.
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const std::string text = labels[i].value("label", "");
    std::smatch m;
    if (!std::regex_match(text, m, value)) continue;
    // The two flags come from one phrase: "Embedded subset" gives true and true, "Embedded" true
    // and false, the substituted case false and false.
    rows.emplace(labels[i - 1].value("label", ""), m[1].str(), m[2] != "Not embedded (substituted)",
                 m[2] == "Embedded subset");
  }
  return rows;
}

// The fonts vellarin-cli's inspection of the file lists.
std::set<FontRow> inspected_rows(const fs::path& file, const fs::path& scratch) {
  const fs::path script = scratch / "inspect.json";
  {
    // The braces around the stream close it, and so write out the script, before the tool is
    // started to read it.
    std::ofstream out(script);
    // The steps run in this order: the inspection refers to document 1, which the open before it
    // has to provide.
    out << Json::array({Json{{"tool", "doc_open"}, {"args", {{"path", file.string()}}}},
                        Json{{"tool", "doc_inspect"}, {"args", {{"doc", 1}}}}})
               .dump();
  }
  const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN_CLI, "run", "--script", script.string()});
  EXPECT_TRUE(run.ok()) << run.describe() << run.err;
  std::istringstream replies(run.out);
  // The output is a series of JSON values and the last one is kept, the reply to the final step.
  // Blanks are skipped and the end is tested before each parse, since parsing at the end of the
  // input would throw.
  Json reply, last;
  while (replies >> std::ws && replies.peek() != EOF && (replies >> reply)) last = reply;
  std::set<FontRow> rows;
  // Names are taken as reported, without removing a prefix, so a subset prefix left in by the
  // inspection would fail the comparison with the tab.
  for (const Json& font : last["fonts"]) {
    rows.emplace(font["name"].get<std::string>(), font["kind"].get<std::string>(), font["embedded"].get<bool>(),
                 font["subset"].get<bool>());
  }
  return rows;
}

// Opens the dialog and moves to its Fonts tab, waiting for each state before the next step, so the
// labels are read from the right tab. The ASSERT macros need a void function and leave only this
// one, not the test that calls it.
void show_fonts(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.properties"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Properties(Description)"; })["dialog"],
            "Properties(Description)");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Fonts"}, {"role", "Tab"}}).contains("result"));
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Properties(Fonts)"; })["dialog"],
            "Properties(Fonts)");
}

}  // namespace

// The Description tab's entries typed in, and the view set on the Initial
// View tab, then OK and Save.
void type_entries(Client& client, const std::vector<std::pair<std::string, std::string>>& entries) {
  // Typed text goes to whatever has the focus, so each field is focused first. Only the typing
  // happens here; the view, OK and Save are left to the caller.
  for (const auto& [field, text] : entries) {
    ASSERT_TRUE(client.call("ui.focus", {{"label", field}}).contains("result")) << field;
    ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result")) << field;
  }
}

// The combo (by its place on the tab) opened and one of its entries picked.
void pick(Client& client, std::size_t combo, const std::string& entry) {
  const Json combos = client.call("ui.inspect", {{"role", "ComboBox"}})["result"]["widgets"];
  // Combos are counted from 0 in the order of the reply; this keeps the index below within the
  // list.
  ASSERT_GT(combos.size(), combo) << combos.dump();
  const Json rect = combos[combo]["rect"];
  // The rectangle is left, top, right, bottom and the click goes to its middle: [100, 40, 300, 64]
  // gives 200, 52.
  const float x = (rect[0].get<float>() + rect[2].get<float>()) / 2,
              y = (rect[1].get<float>() + rect[3].get<float>()) / 2;
  ASSERT_TRUE(client.call("ui.click", {{"x", x}, {"y", y}}).contains("result"));
  Json clicked;
  // The options may not be there at once after the click, so the pick is tried up to 50 times, 100
  // ms apart, about five seconds besides the calls themselves.
  for (int attempt = 0; attempt < 50; ++attempt) {
    clicked = client.call("ui.click", {{"label", entry}, {"role", "Option"}});
    if (clicked.contains("result")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(clicked.contains("result")) << clicked.dump();
}

// Each name is both the field's label in the dialog and pdfinfo's key, so it has to match both.
// The Author fits PDF's single-byte text encoding, while the other three hold East Asian
// characters and need a Unicode string; both ways of storing text are thus covered.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"Title", "R\u00e9sum\u00e9 des essais \u2014 \u5e74\u5ea6\u5831\u544a"},
    {"Author", "Zo\u00eb \u00c5ngstr\u00f6m"},
    {"Subject", "Na\u00efve tracing, \u6771\u4eac"},
    {"Keywords", "JIT; caf\u00e9; \u30c8\u30ec\u30fc\u30b9"}};

// What pdfinfo reads of the saved file (with the password, when given).
std::map<std::string, std::string> pdfinfo_entries(const fs::path& file, const std::string& password) {
  // Without the encoding option the output could depend on pdfinfo's settings and not compare
  // equal to the UTF-8 text typed.
  std::vector<std::string> argv = {"pdfinfo", "-enc", "UTF-8"};
  // This is the owner password option, so the password given here must be the file's owner
  // password.
  if (!password.empty()) argv.insert(argv.end(), {"-opw", password});
  argv.push_back(file.string());
  const testkit::ProcessResult info = testkit::run_tool(argv);
  EXPECT_TRUE(info.ok()) << info.describe() << info.err;
  std::map<std::string, std::string> entries;
  std::istringstream lines(info.out);
  std::string line;
  while (std::getline(lines, line)) {
    // The first colon ends the key, so a value with colons of its own, such as a time of day,
    // stays whole.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Skips the padding that aligns the values; an entry with nothing after it is kept as an empty
    // string.
    const std::size_t start = line.find_first_not_of(' ', colon + 1);
    entries[line.substr(0, colon)] = start == std::string::npos ? "" : line.substr(start);
  }
  return entries;
}

// The file's catalog as qpdf --json reads it.
Json qpdf_catalog(const fs::path& file, const std::string& password) {
  std::vector<std::string> argv = {"qpdf", "--json=2", "--json-key=qpdf"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back(file.string());
  const testkit::ProcessResult listed = testkit::run_tool(argv);
  // qpdf exits with 3 when it succeeded with warnings, which still leaves JSON to read.
  EXPECT_TRUE(listed.exited_with(0) || listed.exited_with(3)) << listed.describe() << listed.err;
  // With exceptions turned off a parse failure gives a discarded value, returned below as null;
  // the caller's is_object check then fails the test.
  const Json json = Json::parse(listed.out, nullptr, false);
  if (json.is_discarded() || !json["qpdf"].is_array() || json["qpdf"].size() < 2) return nullptr;
  // In qpdf's version 2 JSON the first element describes the file and the second holds the
  // objects.
  const Json& objects = json["qpdf"][1];
  // The root is a reference such as "1 0 R", and the object is stored under "obj:1 0 R".
  const std::string root = objects["trailer"]["value"]["/Root"].get<std::string>();
  return objects["obj:" + root]["value"];
}

// An empty password means a plain file: no prompt is expected, the tools get no password option
// and the test takes the name Plain.
struct Edited {
  std::string corpus;
  std::string password;
};

class PropertiesEdits : public testing::TestWithParam<Edited> {};

// The edits are made through the dialog and saved, the application is ended, and then the file is
// judged twice: by the outside tools, and by a second window that starts with a home of its own.
TEST_P(PropertiesEdits, TypedEntriesAndTheViewAreSavedAsTheToolsReadThem) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const char* tool : {"qpdf", "pdfinfo"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  const fs::path source = corpus_file(GetParam().corpus);
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // Starts without a document, so there is no page to wait for until the open below.
  Window window({}, WindowStart{.wait_for_page = false});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  // The edits go to a copy in the window's home; the corpus file stays as it is for the other
  // tests.
  const fs::path file = window.home.path() / "edited.pdf";
  fs::copy_file(source, file);
  const Json opened = client.call("ui.open", {{"path", file.string()}});
  ASSERT_TRUE(opened.contains("result")) << opened.dump();
  if (!GetParam().password.empty()) {
    // The typing that follows has no focus call and relies on the prompt being up to take it.
    ASSERT_EQ(opened["result"]["password_prompt"], true);
    ASSERT_TRUE(client.call("ui.type", {{"text", GetParam().password}}).contains("result"));
    ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  }
  wait_for_page(client);

  ASSERT_TRUE(client.call("ui.command", {{"id", "file.properties"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["dialog"] == "Properties(Description)"; });
  type_entries(client, kEntries);
  ASSERT_TRUE(client.call("ui.click", {{"label", "Initial View"}, {"role", "Tab"}}).contains("result"));
  wait_for_state(client, [](const Json& s) { return s["dialog"] == "Properties(InitialView)"; });
  // Combo 0 is left alone; 1 is the page layout and 2 the magnification, as the checks on the
  // reopened view confirm.
  pick(client, 1, "Two-Up (Facing)");
  pick(client, 2, "Fit Page");
  ASSERT_TRUE(client.call("ui.click", {{"label", "OK"}}).contains("result"));
  // The save waits for the dialog to be gone, so that it includes what OK applied.
  const Json closed = wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); });
  ASSERT_TRUE(closed["dialog"].is_null());
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  // A document no longer dirty is the sign that the save is done; quitting before that could meet
  // unsaved changes.
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  std::vector<std::string> check = {"qpdf", "--check"};
  if (!GetParam().password.empty()) check.push_back("--password=" + GetParam().password);
  check.push_back(file.string());
  const testkit::ProcessResult checked = testkit::run_tool(check);
  EXPECT_TRUE(checked.ok()) << checked.describe() << checked.out;
  const std::map<std::string, std::string> info = pdfinfo_entries(file, GetParam().password);
  for (const auto& [field, text] : kEntries) {
    const auto found = info.find(field);
    // Stops at a missing entry, since the next line reads through the iterator.
    ASSERT_NE(found, info.end()) << field;
    EXPECT_EQ(found->second, text) << field;
  }
  const Json catalog = qpdf_catalog(file, GetParam().password);
  ASSERT_TRUE(catalog.is_object()) << catalog.dump();
  // "Two-Up (Facing)" is stored under PDF's own name for two pages with odd ones on the left.
  EXPECT_EQ(catalog["/PageLayout"], "/TwoPageLeft") << catalog.dump();
  ASSERT_TRUE(catalog.contains("/OpenAction")) << catalog.dump();
  // An open action may be a destination array or an action dictionary, so the fit is looked for in
  // its text, whichever form was written.
  EXPECT_NE(catalog["/OpenAction"].dump().find("/Fit"), std::string::npos) << catalog["/OpenAction"].dump();

  // Opened again, the window shows the saved view.
  Window again({}, WindowStart{.wait_for_page = false});
  ASSERT_TRUE(again.client);
  const Json reopened = again.client->call("ui.open", {{"path", file.string()}});
  ASSERT_TRUE(reopened.contains("result")) << reopened.dump();
  if (!GetParam().password.empty()) {
    ASSERT_TRUE(again.client->call("ui.type", {{"text", GetParam().password}}).contains("result"));
    ASSERT_TRUE(again.client->call("ui.key", {{"key", "Enter"}}).contains("result"));
  }
  // The layout can arrive after the open has replied, so it is waited for; the fit is then read
  // from the same state.
  const Json view = wait_for(*again.client, [](const Json& a) { return a["layout"] == "TwoUp"; });
  EXPECT_EQ(view["layout"], "TwoUp");
  EXPECT_EQ(view["fit"], "Page");
  again.client->call("ui.quit", Json::object());
}

INSTANTIATE_TEST_SUITE_P(Files, PropertiesEdits,
                         testing::Values(Edited{"pdfjs__tracemonkey.pdf", ""},
                                         Edited{"qpdf__enc-XI-R6,V5,U=view,O=master.pdf", "master"}),
                         [](const testing::TestParamInfo<Edited>& info) {
                           // Test names must be unique within the suite: a second protected file
                           // would need a name of its own here.
                           return info.param.password.empty() ? std::string("Plain") : std::string("Protected");
                         });

// The Fonts tab lists the fonts pdffonts lists, those of the pages' figures
// too, with the subtype and the embedding pdffonts reads, and exactly what
// the command-line inspection lists.
TEST(PropertiesWindow, TheFontsTabListsTheFontsPdffontsLists) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("pdffonts")) GTEST_SKIP() << "no pdffonts";
  const fs::path first = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(first)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({first.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  show_fonts(client);
  const std::set<FontRow> shown = fonts_tab_rows(client);
  // The tab is held against both sources, so an error shared by the window and the command line
  // still shows against pdffonts.
  EXPECT_EQ(shown, inspected_rows(first, window.home.path()));
  // Its figures bring Helvetica and Calibri, which no page names itself.
  EXPECT_EQ(shown.size(), 19u);
  EXPECT_EQ(shown, pdffonts_rows(first));
  const Json dialog = client.call("ui.inspect", {{"query", "Document Properties"}, {"role", "Image"}})["result"];
  ASSERT_EQ(dialog["widgets"].size(), 1u) << dialog.dump();
  Json rect = Json::array();
  // The screenshot region is given in whole pixels, so the corners are rounded.
  for (const Json& v : dialog["widgets"][0]["rect"]) rect.push_back(std::lround(v.get<double>()));
  const std::optional<Picture> picture = screenshot(client, rect);
  ASSERT_TRUE(picture);
  // An empty string means that the picture matches the stored one.
  EXPECT_EQ(golden_mismatch(*picture, "properties_fonts_tracemonkey"), "");
  ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));

  for (const char* name : {"opf__225188.pdf", "opf__504076.pdf", "pdfjs__bug1873345.pdf"}) {
    SCOPED_TRACE(name);
    const fs::path file = corpus_file(name);
    ASSERT_TRUE(client.call("ui.open", {{"path", file.string()}}).contains("result"));
    // Earlier documents stay open, so the new one must be the active one before the dialog is
    // opened, or the fonts of another file would be listed.
    wait_for_state(client, [&](const Json& s) {
      for (const Json& document : s["documents"]) {
        if (document["name"] == name && document["active"] == true) return true;
      }
      return false;
    });
    show_fonts(client);
    const std::set<FontRow> expected = pdffonts_rows(file);
    // Guards against an empty comparison: if no line of pdffonts' output were parsed, an empty tab
    // would pass.
    EXPECT_GE(expected.size(), 5u);
    EXPECT_EQ(fonts_tab_rows(client), expected);
    ASSERT_TRUE(client.call("ui.key", {{"key", "Escape"}}).contains("result"));
    // The dialog must be gone before the next round opens it and waits for its Description tab.
    wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); });
  }
  client.call("ui.quit", Json::object());
}

}  // namespace vl::gui_test
