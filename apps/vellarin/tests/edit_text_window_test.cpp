// Editing a paragraph of page text in the real window: on the corpus
// paper "Edit text & images" opens the editor over the abstract (its
// picture kept as a golden), the first word is replaced by typing, and the
// saved file reads, through pdftotext, the new word where the old one was
// with the rest of the page unchanged and the words apart; qpdf passes the
// file, every font it draws with is embedded or one of the standard 14,
// the new word's font among them, the other pages' content is as it was,
// and one undo saved draws the page as the original does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

std::string page_text(const fs::path& file) {
  const testkit::ProcessResult run =
      testkit::run_tool({"pdftotext", "-f", "1", "-l", "1", file.string(), "-"}, {.seconds = 60});
  EXPECT_TRUE(run.ok()) << run.describe();
  return run.out;
}

// The words, white space of any kind between them made one space.
std::string words(const std::string& text) {
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// Without white space, ligatures spelt out.
std::string bare(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\xef\xac\x81") == 0) {
      out += "fi";
      i += 2;
    } else if (text.compare(i, 3, "\xef\xac\x82") == 0) {
      out += "fl";
      i += 2;
    } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
      out += text[i];
    }
  }
  return out;
}

// The decoded content streams of each page, through qpdf: the page
// objects' content references, each stream's data filtered.
std::vector<std::string> page_streams(const fs::path& file) {
  const testkit::ProcessResult listed =
      testkit::run_tool({"qpdf", "--json=2", "--json-key=pages", file.string()}, {.seconds = 60});
  EXPECT_TRUE(listed.ok()) << listed.describe();
  std::vector<std::string> out;
  const Json json = Json::parse(listed.out, nullptr, false);
  EXPECT_TRUE(json.contains("pages")) << listed.out;
  for (const Json& page : json.value("pages", Json::array())) {
    std::string data;
    for (const Json& ref : page["contents"]) {
      const std::string id = ref.get<std::string>().substr(0, ref.get<std::string>().find(' '));
      const testkit::ProcessResult stream =
          testkit::run_tool({"qpdf", "--show-object=" + id, "--filtered-stream-data", file.string()}, {.seconds = 60});
      EXPECT_TRUE(stream.ok()) << stream.describe();
      data += stream.out;
    }
    out.push_back(std::move(data));
  }
  return out;
}

// The font MuPDF names for the text that starts with the word on page 1.
std::string font_drawing(const fs::path& file, const std::string& word) {
  const testkit::ProcessResult trace = testkit::run_tool({"mutool", "trace", file.string(), "1"}, {.seconds = 60});
  EXPECT_TRUE(trace.ok()) << trace.describe();
  std::istringstream lines(trace.out);
  std::string font, shown;
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t at = line.find("<span font=\""); at != std::string::npos) {
      font = line.substr(at + 12, line.find('"', at + 12) - at - 12);
      shown.clear();
    } else if (const std::size_t g = line.find("unicode=\""); g != std::string::npos) {
      shown += line.substr(g + 9, line.find('"', g + 9) - g - 9);
      if (shown == word) return font;
    }
  }
  return "";
}

TEST(EditTextWindow, ATypedWordReplacesTheOldOneInTheSavedFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path edited = folder / "edited.pdf";
  fs::copy_file(source, edited);

  Window window({edited.string()}, {.size = {{1440, 920}}});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ok(client, "ui.command", {{"id", "view.fit_width_scrolling"}});
  const Json pages = wait_for_page(client)["active"]["pages_on_screen"];
  ASSERT_FALSE(pages.empty());
  const PageSpot spot(pages[0]["rect"]);
  ok(client, "ui.command", {{"id", "edit.edit_text"}});
  // Inside the abstract, on its fourth line.
  const Json inside = spot.at(150, 398);
  ok(client, "ui.click", {{"x", inside[0]}, {"y", inside[1]}});
  const Json editing = wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "edit-text"; });
  EXPECT_EQ(editing["quick_tool"], "edit-text");
  wait_for_page(client);
  const Json from = spot.at(40, 470), to = spot.at(320, 310);
  const std::optional<Picture> picture =
      screenshot(client, Json::array({std::lround(from[0].get<float>()), std::lround(from[1].get<float>()),
                                      std::lround(to[0].get<float>()), std::lround(to[1].get<float>())}));
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "edit_text_abstract_editor"), "");

  // The caret starts at the beginning: the first word selected and typed over.
  ok(client, "ui.key", {{"key", "ArrowRight"}, {"modifiers", Json::array({"ctrl", "shift"})}});
  ok(client, "ui.type", {{"text", "browsers "}});
  ok(client, "ui.key", {{"key", "Enter"}, {"modifiers", Json::array({"ctrl"})}});
  ASSERT_TRUE(wait_for_state(
      client, [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"]);
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  const fs::path typed = folder / "typed.pdf";
  fs::copy_file(edited, typed);
  // One undo gives back the page as it was drawn before.
  ok(client, "ui.command", {{"id", "edit.undo"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  ok(client, "ui.command", {{"id", "file.save"}});
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
  expect_same_render(source, edited, folder.path());

  const std::string was = words(page_text(source)), now = words(page_text(typed));
  // The rewritten paragraph's words stay apart for pdftotext.
  EXPECT_NE(now.find("Abstract browsers languages such as JavaScript are more difficult to"), std::string::npos) << now;
  // Lines of the rewrapped paragraph break elsewhere, and with them the
  // hyphenated words: the page is compared without its white space.
  std::string expected = bare(was);
  const std::size_t first = expected.find("AbstractDynamic");
  ASSERT_NE(first, std::string::npos) << was;
  expected.replace(first, std::string("AbstractDynamic").size(), "Abstractbrowsers");
  EXPECT_EQ(bare(now), expected) << now;
  // Before the abstract and from the line after it the page reads as before.
  const std::string head = was.substr(0, was.find("Abstract"));
  EXPECT_EQ(now.substr(0, now.find("Abstract")), head);
  const std::string tail = was.substr(was.find("Categories and Subject Descriptors"));
  ASSERT_NE(now.find("Categories and Subject Descriptors"), std::string::npos);
  EXPECT_EQ(now.substr(now.find("Categories and Subject Descriptors")), tail);

  for (const fs::path& file : {typed, edited}) {
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
    EXPECT_TRUE(check.ok()) << check.describe();
  }
  // Only the first page's content was written again.
  const std::vector<std::string> streams = page_streams(source), typed_streams = page_streams(typed);
  ASSERT_EQ(typed_streams.size(), streams.size());
  ASSERT_GT(streams.size(), 1u);
  EXPECT_NE(typed_streams[0], streams[0]);
  for (std::size_t page = 1; page < streams.size(); ++page) {
    EXPECT_TRUE(typed_streams[page] == streams[page]) << "page " << page + 1 << " changed";
  }
  const std::set<std::string> standard = {"Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                                          "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                                          "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                                          "Symbol",      "ZapfDingbats"};
  const testkit::ProcessResult fonts =
      testkit::run_tool({"pdffonts", "-f", "1", "-l", "1", typed.string()}, {.seconds = 60});
  ASSERT_TRUE(fonts.ok()) << fonts.describe();
  std::istringstream rows(fonts.out);
  std::vector<std::string> listed;  // names without their subset tags
  std::string row;
  std::getline(rows, row);
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    std::istringstream cells(row);
    std::string name;
    cells >> name;
    // name type [encoding…] emb sub uni object generation: emb is the fifth from the end.
    std::vector<std::string> rest;
    for (std::string cell; cells >> cell;) rest.push_back(cell);
    ASSERT_GE(rest.size(), 5u) << row;
    const std::string& embedded = rest[rest.size() - 5];
    EXPECT_TRUE(embedded == "yes" || standard.contains(name)) << row;
    listed.push_back(name.substr(name.find('+') + 1));
  }
  // The new word is drawn in a font pdffonts lists for the page.
  const std::string traced = font_drawing(typed, "browsers");
  ASSERT_FALSE(traced.empty());
  const std::string font = traced.substr(traced.find('+') + 1);
  EXPECT_NE(std::find(listed.begin(), listed.end(), font), listed.end()) << font << "\n" << fonts.out;
}

}  // namespace
}  // namespace vl::gui_test
