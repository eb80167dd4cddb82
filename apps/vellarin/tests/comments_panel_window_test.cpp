// The Inspector's Comments tab in the real window on corpus files: the
// cards sort, a status and a reply are made through the cards and the
// page's comment menu, and qpdf reads the replies (/IRT) and the status
// annotation back from the saved file; the comment summary is written
// through the save dialog and read back by pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The annotations of the pages' /Annots as qpdf reads the file: each
// dictionary's value (objects no page lists any more are left out).
std::vector<Json> annotations(const fs::path& file) {
  const testkit::ProcessResult json = testkit::run_tool({"qpdf", "--json", file.string()}, {.seconds = 60});
  std::vector<Json> found;
  if (!json.ok()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return found;
  }
  const Json read = Json::parse(json.out);
  const Json& objects = read["qpdf"][1];
  const auto value = [&](const Json& reference) -> Json {
    const std::string key = "obj:" + reference.get<std::string>();
    return objects.contains(key) ? objects[key].value("value", Json()) : Json();
  };
  for (const Json& page : read["pages"]) {
    const Json annots = value(page["object"]).value("/Annots", Json::array());
    for (const Json& annot : annots) {
      if (annot.is_string()) found.push_back(value(annot));
    }
  }
  return found;
}

// The widgets of that role whose label starts so.
std::vector<Json> widgets_starting(Client& client, const std::string& role, const std::string& start) {
  std::vector<Json> out;
  const Json inspected = client.call("ui.inspect", Json::object());
  for (const Json& w : inspected["result"]["widgets"]) {
    if (w.value("role", "") == role && w.value("label", "").rfind(start, 0) == 0) out.push_back(w);
  }
  return out;
}

Json wait_for_widget(Client& client, const std::string& role, const std::string& start) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::vector<Json> found = widgets_starting(client, role, start);
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

void open_comments(Client& client) {
  ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "comments"}}).contains("result"));
  ASSERT_FALSE(wait_for_widget(client, "CheckBox", "Typewriter").is_null()) << "no card";
}

// A card's buttons and menus show a frame after the click that asks for
// them, which comes late on a loaded machine.
void click(Client& client, const std::string& label, const std::string& role = "") {
  const Json clicked = wait_for_click(client, label, role);
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

// The text box's card selected and its "More" menu open.
void open_card_menu(Client& client) {
  const Json card = wait_for_widget(client, "CheckBox", "Typewriter: FreeText content");
  ASSERT_FALSE(card.is_null());
  ASSERT_TRUE(client.call("ui.click", {{"id", card["id"]}}).contains("result"));
  click(client, "More");
}

void save_and_quit(Window& window) {
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

void expect_qpdf_check(const fs::path& file) {
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe() << check.out;
}

// A copy of the text-box file for the window to change, read back by qpdf.
class CommentsPanelEdits : public testing::Test {
 protected:
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const fs::path source = corpus_file("pdfjs__annotation-freetext.pdf");
    if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
    fs::copy_file(source, document);
  }
  testkit::ScratchDir folder;
  const fs::path document = folder / "freetext.pdf";
};

// Sorting, a status from the card's menu and a reply from its box, all
// through the window; qpdf reads both back as replies to the comment.
TEST_F(CommentsPanelEdits, SortStatusAndReplyAreSavedAsRepliesToTheComment) {
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_comments(client);
  // By page the author shows on each card; by author a heading, as spelt,
  // comes above them.
  const auto author_labels = [&] { return widgets_starting(client, "Label", "Tim van der Meij").size(); };
  EXPECT_EQ(author_labels(), 2u);
  click(client, "More options");
  click(client, "Author");
  for (int attempt = 0; attempt < 50 && author_labels() != 3; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(author_labels(), 3u);

  ASSERT_NO_FATAL_FAILURE(open_card_menu(client));
  click(client, "Set status");
  click(client, "Accepted");
  EXPECT_FALSE(wait_for_widget(client, "Label", "Accepted").is_null()) << "no status badge";

  ASSERT_TRUE(client.call("ui.focus", {{"label", "Add a reply"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.type", {{"text", "  Looks right  "}}).contains("result"));
  click(client, "Post");
  EXPECT_FALSE(wait_for_widget(client, "Label", "Looks right").is_null()) << "no reply row";
  save_and_quit(window);

  bool status = false, reply = false;
  for (const Json& a : annotations(document)) {
    if (!a.contains("/IRT")) continue;
    if (a.value("/State", "") == "u:Accepted" || a.value("/State", "") == "/Accepted") status = true;
    if (a.value("/Contents", "") == "u:Looks right") reply = true;
  }
  EXPECT_TRUE(status) << "no status annotation";
  EXPECT_TRUE(reply) << "no reply";
  expect_qpdf_check(document);
}

// The card's menu edits a comment's text in place and deletes another;
// the saved file has the new text and one text box less.
TEST_F(CommentsPanelEdits, EditInPlaceAndDeleteChangeTheSavedComments) {
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_comments(client);
  ASSERT_NO_FATAL_FAILURE(open_card_menu(client));
  click(client, "Edit", "MenuItem");
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  ASSERT_TRUE(client.call("ui.type", {{"text", "Edited here"}}).contains("result"));
  click(client, "Save");
  ASSERT_FALSE(wait_for_widget(client, "CheckBox", "Typewriter: Edited here").is_null());

  // The text box without a text shows its kind instead.
  const Json empty = wait_for_widget(client, "CheckBox", "Typewriter");
  ASSERT_EQ(empty["label"], "Typewriter");
  ASSERT_TRUE(client.call("ui.click", {{"id", empty["id"]}}).contains("result"));
  click(client, "More");
  click(client, "Delete");
  for (int attempt = 0; attempt < 50 && widgets_starting(client, "CheckBox", "Typewriter").size() != 1; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(widgets_starting(client, "CheckBox", "Typewriter").size(), 1u);
  save_and_quit(window);

  std::vector<std::string> texts;
  for (const Json& a : annotations(document)) {
    if (a.value("/Subtype", "") == "/FreeText") texts.push_back(a.value("/Contents", "-"));
  }
  EXPECT_EQ(texts, std::vector<std::string>{"u:Edited here"});
  expect_qpdf_check(document);
}

// The page's comment menu asks for a reply: the tab opens with the
// comment's reply box taking the keyboard, and Enter makes the reply.
TEST_F(CommentsPanelEdits, ReplyFromThePageMenuTypesIntoTheCardAndSavesTheReply) {
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const float left = page[0], top = page[1];
  const float scale = (page[2].get<float>() - left) / 595.32f;  // an A4 page
  // The text box at [71.0 737.3 139.0 747.3].
  const float x = left + 100 * scale, y = top + (841.92f - 742) * scale;
  ASSERT_TRUE(client.call("ui.click", {{"x", x}, {"y", y}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"x", x}, {"y", y}, {"button", "secondary"}}).contains("result"));
  click(client, "Reply");
  ASSERT_FALSE(wait_for_widget(client, "CheckBox", "Typewriter").is_null());
  ASSERT_TRUE(client.call("ui.type", {{"text", "From the menu"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  EXPECT_FALSE(wait_for_widget(client, "Label", "From the menu").is_null()) << "no reply row";
  save_and_quit(window);

  bool reply = false;
  for (const Json& a : annotations(document)) {
    reply = reply || (a.contains("/IRT") && a.value("/Contents", "") == "u:From the menu");
  }
  EXPECT_TRUE(reply);
  expect_qpdf_check(document);
}

// "Summarize Options" writes the summary where the save dialog answers.
// The card's menu opens the comment's properties; the list's menu offers
// to show the comments again while they are hidden; a document without
// comments says how to add one.
TEST_F(CommentsPanelEdits, TheMenusFollowTheCommentAndTheHiddenComments) {
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_comments(client);
  ASSERT_NO_FATAL_FAILURE(open_card_menu(client));
  EXPECT_FALSE(wait_for_widget(client, "MenuItem", "Make Current Properties Default").is_null());
  click(client, "Properties\u2026");
  EXPECT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "CommentProps"; })["dialog"],
            "CommentProps");
  ASSERT_TRUE(client.call("ui.set", {{"key", "dialog"}, {"value", "none"}}).contains("result"));

  click(client, "More options");
  EXPECT_FALSE(wait_for_widget(client, "MenuItem", "Hide all comments").is_null());
  // The menu stays open; its entry follows.
  ASSERT_TRUE(client.call("ui.command", {{"id", "comment.hide_all"}})["result"].is_object());
  EXPECT_FALSE(wait_for_widget(client, "MenuItem", "Show all comments").is_null());

  const fs::path plain = folder / "plain.pdf";
  {
    const base::ByteVec bytes = testkit::numbered_pdf(1);
    std::ofstream(plain, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_TRUE(client.call("ui.open", {{"path", plain.string()}}).contains("result"));
  wait_for_state(client, [](const Json& s) { return s["documents"].size() == 2; });
  EXPECT_FALSE(wait_for_widget(client, "Label", "Pick a tool in the quick bar, or type above.").is_null());
}

TEST(CommentsPanelWindow, TheSummaryIsWrittenThroughTheSaveDialog) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) GTEST_SKIP() << "no qpdf/pdftotext";
  AnsweringDialog dialog("pdfjs__annotation-freetext.pdf", "freetext.pdf");
  if (!fs::exists(dialog.document)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const fs::path summary = dialog.folder / "summary.pdf";
  std::ofstream(dialog.answer) << summary.string() << "\n";

  Window window({dialog.document.string()}, WindowStart{.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_comments(client);
  click(client, "More options");
  click(client, "Create PDF comment summary\u2026");
  EXPECT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "SummarizeComments"; })["dialog"],
            "SummarizeComments");
  click(client, "Create PDF Comment Summary");
  EXPECT_EQ(wait_for_notice(client, "Created"), "Created a comment summary");
  const std::vector<std::string> asked = recorded_arguments(dialog.argv);
  EXPECT_NE(std::find(asked.begin(), asked.end(),
                      "--filename=" + (dialog.folder / "Summary of comments on freetext.pdf").string()),
            asked.end())
      << testing::PrintToString(asked);
  expect_qpdf_check(summary);
  const testkit::ProcessResult text = testkit::run_tool({"pdftotext", summary.string(), "-"}, {.seconds = 60});
  EXPECT_NE(text.out.find("Summary of Comments on"), std::string::npos) << text.out;
  client.call("ui.quit", Json::object());
}

// The cards of a caret and a drawing, by page, in both looks.
TEST(CommentsPanelWindow, CardsByPageLookAsRecorded) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file("pdfjs__annotation-caret-ink.pdf");
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    Window window({"--theme", theme, file.string()}, {.size = {{1440, 920}}});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    ASSERT_TRUE(client.call("ui.set", {{"key", "panel"}, {"value", "comments"}}).contains("result"));
    const Json card = wait_for_widget(client, "CheckBox", "Insert text");
    ASSERT_FALSE(card.is_null());
    ASSERT_TRUE(client.call("ui.click", {{"id", card["id"]}}).contains("result"));
    ASSERT_FALSE(wait_for_widget(client, "Label", "Page 1").is_null());
    wait_for_page(client);
    // The Inspector's tab alone: the page beside it has goldens of its own.
    const std::optional<Picture> shot = screenshot(client, Json::array({1100, 120, 1440, 420}));
    ASSERT_TRUE(shot);
    EXPECT_EQ(golden_mismatch(*shot, std::string("comments_by_page_") + theme), "");
    client.call("ui.quit", Json::object());
  }
}

}  // namespace
}  // namespace vl::gui_test
