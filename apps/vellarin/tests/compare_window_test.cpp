// Comparing two versions in the running program: a copy of a paper made
// with vellarin-cli (page 3 deleted, one title word replaced) against the
// paper itself. The window's differences, read back from ui.state, are the
// ones vellarin-cli's doc_compare lists for the same pair; the differences
// marked as comments are the annotations qpdf then finds in the saved
// file, which qpdf checks; the side-by-side review pairs the pages and
// says where the shorter document has no page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The JSON values vellarin-cli printed one after another.
std::vector<Json> printed_values(const std::string& out) {
  std::vector<Json> values;
  std::istringstream in(out);
  while (in >> std::ws && in.peek() != EOF) {
    Json value;
    in >> value;
    values.push_back(std::move(value));
  }
  return values;
}

// Kind, pages and texts of each change: what both sides report alike.
Json change_rows(const Json& changes) {
  Json rows = Json::array();
  for (const Json& change : changes) {
    rows.push_back(
        {change["kind"], change["old"]["page"], change["new"]["page"], change["old"]["text"], change["new"]["text"]});
  }
  return rows;
}

// The comments among every page's /Annots, as qpdf reads the file: a
// note's /Popup is part of its note.
std::size_t annotation_count(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=pages", "--json-key=qpdf", file.string()});
  const Json parsed = Json::parse(json.out);
  const Json& objects = parsed["qpdf"][1];
  std::size_t count = 0;
  for (const Json& page : parsed["pages"]) {
    const Json& dictionary = objects["obj:" + page["object"].get<std::string>()]["value"];
    if (!dictionary.contains("/Annots")) continue;
    Json annots = dictionary["/Annots"];
    if (annots.is_string()) annots = objects["obj:" + annots.get<std::string>()]["value"];
    for (const Json& annot : annots) {
      if (objects["obj:" + annot.get<std::string>()]["value"].value("/Subtype", "") != "/Popup") ++count;
    }
  }
  return count;
}

// The active tab's entry in ui.state's documents; null when none.
Json active_document(const Json& state) {
  for (const Json& document : state["documents"]) {
    if (document["active"] == true) return document;
  }
  return nullptr;
}

bool shows(Client& client, const std::string& text) {
  for (int wait = 0; wait < 100; ++wait) {
    if (client.call("ui.inspect", {{"query", text}})["result"]["count"] != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(CompareWindow, FindsWhatTheCommandLineFindsMarksItAndPairsThePages) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir folder;
  fs::copy_file(source, folder / "paper.pdf");
  const Json made =
      Json::array({{{"tool", "doc_open"}, {"args", {{"path", "paper.pdf"}}}},
                   {{"tool", "text_edit"}, {"args", {{"doc", 1}, {"page", 1}, {"line", 2}, {"text", "Dialects"}}}},
                   {{"tool", "page_delete"}, {"args", {{"doc", 1}, {"pages", {3}}}}},
                   {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", "changed.pdf"}}}},
                   {{"tool", "doc_open"}, {"args", {{"path", "changed.pdf"}}}},
                   {{"tool", "doc_open"}, {"args", {{"path", "paper.pdf"}}}},
                   {{"tool", "doc_compare"}, {"args", {{"doc", 2}, {"other", 3}, {"visual", true}}}}});
  const testkit::ProcessResult cli = run_script(folder.path(), made);
  ASSERT_TRUE(cli.exited_with(0)) << cli.err;
  const Json expected = printed_values(cli.out).back();
  const std::size_t before = annotation_count(folder / "changed.pdf");

  Window window({(folder / "paper.pdf").string(), (folder / "changed.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json opened = wait_for_state(
      client, [](const Json& s) { return s["documents"].size() == 2 && active_document(s)["name"] == "changed.pdf"; });
  ASSERT_EQ(active_document(opened)["name"], "changed.pdf");
  ASSERT_TRUE(client.call("ui.command", {{"id", "doc.compare"}}).contains("result"));
  ASSERT_TRUE(shows(client, "paper.pdf"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Compare"}}).contains("result"));
  const Json compared = wait_for_state(client, [](const Json& s) { return s["compare"].is_object(); });
  ASSERT_TRUE(compared["compare"].is_object());
  const Json& found = compared["compare"];
  EXPECT_EQ(change_rows(found["changes"]), change_rows(expected["changes"]));
  ASSERT_EQ(found["visual"].size(), expected["visual"].size());
  for (std::size_t i = 0; i < found["visual"].size(); ++i) {
    EXPECT_EQ(found["visual"][i]["page"], expected["visual"][i]["page"]) << i;
  }
  EXPECT_EQ(compared["right_panel"], "Compare");
  const Json kinds = change_rows(found["changes"]);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), Json::array({"replaced", 1, 1, "Languages", "Dialects"})),
            kinds.end())
      << kinds.dump();
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const Json& row) {
    return row[0] == "deleted" && row[1] == 3;
  })) << kinds.dump();
  // The deleted page is a difference of its own, as doc_compare lists it.
  EXPECT_EQ(found["pages_removed"], expected["pages_removed"]);
  EXPECT_EQ(found["pages_removed"], Json::array({3}));
  const std::size_t changes = found["changes"].size() + found["pages_added"].size() + found["pages_removed"].size();
  EXPECT_EQ(wait_for_notice(client, std::to_string(changes)), std::to_string(changes) + " differences found");

  // Side by side: the first pair holds the replaced word on both sides.
  ASSERT_TRUE(shows(client, "Side-by-side review"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Side-by-side review"}}).contains("result"));
  ASSERT_TRUE(shows(client, "Page 1 of 14"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The review window alone, where it first opens: notices come and go
  // under it.
  const Json region = Json::array({56, 56, 1112, 712});
  if (const std::optional<Picture> shot = screenshot(client, region)) {
    EXPECT_EQ(golden_mismatch(*shot, "compare_side_by_side"), "");
  }
  for (int step = 0; step < 13; ++step) {
    ASSERT_TRUE(client.call("ui.click", {{"label", "Next paired page"}}).contains("result"));
  }
  ASSERT_TRUE(shows(client, "Page 14 of 14"));
  EXPECT_TRUE(shows(client, "No corresponding page"));

  // A row goes to its change's page on the new file.
  const auto deleted_at = std::find_if(found["changes"].begin(), found["changes"].end(),
                                       [](const Json& c) { return c["kind"] == "deleted"; });
  ASSERT_NE(deleted_at, found["changes"].end());
  const Json& deleted = *deleted_at;
  const std::string row = "\u2212 \"" + deleted["old"]["text"].get<std::string>() + "\"";
  ASSERT_TRUE(client.call("ui.click", {{"label", row}}).contains("result"));
  const Json went = wait_for(client, [&](const Json& active) { return active["page"] == deleted["new"]["page"]; });
  EXPECT_EQ(went["page"], deleted["new"]["page"]);
  const Json selected = client.call("ui.state")["result"]["compare"];
  EXPECT_EQ(selected["selected"], std::distance(found["changes"].begin(), deleted_at));
  // The review follows the selection.
  EXPECT_EQ(selected["pair"], deleted["new"]["page"].get<int>() - 1);

  ASSERT_TRUE(client.call("ui.click", {{"label", "Mark as comments"}}).contains("result"));
  const std::string added = wait_for_notice(client, "Added");
  ASSERT_EQ(active_document(client.call("ui.state")["result"])["dirty"], true);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved changed.pdf");
  const std::size_t annotations = annotation_count(folder / "changed.pdf") - before;
  EXPECT_GT(annotations, 0u);
  EXPECT_EQ(added, annotations == 1 ? "Added 1 comment" : "Added " + std::to_string(annotations) + " comments");
  const testkit::ProcessResult check =
      testkit::run_tool({"qpdf", "--check", (folder / "changed.pdf").string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
}

// With both files open, the active one compared through the dialog with
// the other one, which the dialog offers by name: ui.state's comparison
// once it shows, else null.
// The texts of the labels shown, in the order they were drawn.
std::vector<std::string> shown_labels(Client& client) {
  std::vector<std::string> out;
  const Json answer = client.call("ui.inspect", {{"role", "Label"}, {"limit", 5000}});
  for (const Json& widget : answer["result"]["widgets"]) {
    if (widget.contains("label")) out.push_back(widget["label"].get<std::string>());
  }
  return out;
}

Json compare_with(Client& client, const std::string& older) {
  wait_for_state(client, [](const Json& s) { return s["documents"].size() == 2; });
  if (!client.call("ui.command", {{"id", "doc.compare"}}).contains("result") || !shows(client, older)) return nullptr;
  if (!client.call("ui.click", {{"label", "Compare"}}).contains("result")) return nullptr;
  return wait_for_state(client, [](const Json& s) { return s["compare"].is_object(); })["compare"];
}

TEST(CompareWindow, ADocumentAgainstItselfHasTheSameText) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  fs::copy_file(source, folder / "a.pdf");
  fs::copy_file(source, folder / "b.pdf");
  Window window({(folder / "a.pdf").string(), (folder / "b.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json compared = compare_with(client, "a.pdf");
  ASSERT_TRUE(compared.is_object());
  EXPECT_EQ(compared["changes"].size(), 0u);
  EXPECT_EQ(compared["visual"].size(), 0u);
  EXPECT_EQ(wait_for_notice(client, "The text"), "The text is the same");
  EXPECT_TRUE(shows(client, "No differences in the text."));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Mark as comments"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Added"), "Added 0 comments");

  // Cleared: no comparison, no Compare tab.
  ASSERT_TRUE(client.call("ui.click", {{"label", "Clear"}}).contains("result"));
  const Json cleared = wait_for_state(client, [](const Json& s) { return s["compare"].is_null(); });
  EXPECT_TRUE(cleared["compare"].is_null());
  EXPECT_TRUE(cleared["right_panel"].is_null());
}

// The same paper with a blank page 3 inserted (by the command line's
// edit): the words are the same, yet the comparison is not, and the tab
// names the added page.
TEST(CompareWindow, AnInsertedBlankPageIsADifference) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  fs::copy_file(source, folder / "a.pdf");
  const testkit::ProcessResult inserted = testkit::run_tool(
      {VL_VELLARIN_CLI, "edit", source.string(), "--out", (folder / "b.pdf").string(), "--insert-blank", "3"},
      {.seconds = 120});
  ASSERT_TRUE(inserted.ok()) << inserted.describe() << inserted.err;
  ASSERT_EQ(page_text(folder / "b.pdf", 3).find_first_not_of(" \n\f"), std::string::npos);
  Window window({(folder / "a.pdf").string(), (folder / "b.pdf").string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json compared = compare_with(client, "a.pdf");
  ASSERT_TRUE(compared.is_object());
  EXPECT_EQ(compared["changes"].size(), 0u) << compared["changes"].dump();
  EXPECT_EQ(compared["pages_added"], Json::array({3}));
  EXPECT_EQ(compared["pages_removed"], Json::array());
  // The pages after it are drawn against the old pages they follow.
  EXPECT_EQ(compared["visual"], Json::array());
  EXPECT_EQ(wait_for_notice(client, "1 difference"), "1 difference found");
  EXPECT_TRUE(shows(client, "Page 3 added"));
  // The Compare heading counts what the notice counts, and the legend
  // counts nothing the pages did not show.
  const std::vector<std::string> labels = shown_labels(client);
  const auto heading = std::find(labels.begin(), labels.end(), "Compare");
  ASSERT_NE(heading, labels.end()) << ::testing::PrintToString(labels);
  ASSERT_NE(heading + 1, labels.end());
  EXPECT_EQ(*(heading + 1), "1");
  for (const char* chip : {"0 Replaced", "0 Inserted", "0 Deleted", "0 Visual"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), chip), labels.end()) << chip;
  }
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(CompareWindow, TheReportOpensAsANewTabThatPdftotextReads) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "new.pdf");
  const Json made = Json::array({{{"tool", "doc_open"}, {"args", {{"path", "new.pdf"}}}},
                                 {{"tool", "page_delete"}, {"args", {{"doc", 1}, {"pages", {3}}}}},
                                 {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", "old.pdf"}}}}});
  const testkit::ProcessResult cli = run_script(dialog.folder.path(), made);
  ASSERT_TRUE(cli.exited_with(0)) << cli.err;
  Window window({(dialog.folder / "old.pdf").string(), dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(compare_with(client, "old.pdf").is_object());
  ASSERT_TRUE(shows(client, "Report\u2026"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Report\u2026"}}).contains("result"));
  const Json reported = wait_for_state(client, [](const Json& s) { return s["documents"].size() == 3; });
  ASSERT_EQ(reported["documents"].size(), 3u);
  EXPECT_EQ(active_document(reported)["name"], "Compare Report.pdf");
  // Saved where the file dialog answers, it reads as the report.
  const fs::path saved = dialog.folder / "report.pdf";
  std::ofstream(dialog.answer) << saved.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved report.pdf");
  const testkit::ProcessResult text = testkit::run_tool({"pdftotext", saved.string(), "-"});
  EXPECT_EQ(text.out.rfind("Compare Report", 0), 0u) << text.out.substr(0, 200);
  EXPECT_NE(text.out.find("old.pdf"), std::string::npos) << text.out.substr(0, 400);
}

// With only the newer file open, the older one comes from the file dialog
// and the active tab stays the newer; 352 pages against 2 pair up to 352,
// the old side short of a page from the third pair on.
TEST(CompareWindow, TheOlderFileFromTheFileDialogPairsAShortDocument) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path longer = corpus_file("pdfjs__freeculture.pdf");
  const fs::path shorter = corpus_file("pdfjs__two_pages.pdf");
  if (!fs::exists(longer) || !fs::exists(shorter)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__freeculture.pdf", "book.pdf");
  fs::copy_file(shorter, dialog.folder / "short.pdf");
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "doc.compare"}}).contains("result"));
  EXPECT_TRUE(shows(client, "Open the older version first"));
  std::ofstream(dialog.answer) << (dialog.folder / "short.pdf").string() << "\n";
  ASSERT_TRUE(client.call("ui.click", {{"label", "Open a file\u2026"}}).contains("result"));
  const Json reopened =
      wait_for_state(client, [](const Json& s) { return s["documents"].size() == 2 && s["dialog"] == "CompareFiles"; });
  ASSERT_EQ(reopened["dialog"], "CompareFiles") << reopened["documents"].dump();
  ASSERT_TRUE(active_document(reopened).is_object()) << reopened["documents"].dump();
  EXPECT_EQ(active_document(reopened)["name"], "book.pdf");
  ASSERT_TRUE(shows(client, "short.pdf"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "Compare"}}).contains("result"));
  const Json compared = wait_for_state(client, [](const Json& s) { return s["compare"].is_object(); });
  ASSERT_TRUE(compared["compare"].is_object());
  ASSERT_TRUE(active_document(compared).is_object()) << compared["documents"].dump();
  EXPECT_EQ(compared["compare"]["new_doc"], active_document(compared)["doc"]);
  EXPECT_GT(compared["compare"]["changes"].size(), 0u);

  ASSERT_TRUE(shows(client, "Side-by-side review"));
  const Json ticked = client.call("ui.click", {{"label", "Side-by-side review"}});
  ASSERT_TRUE(ticked.contains("result")) << ticked.dump();
  ASSERT_TRUE(shows(client, "Page 1 of 352"));
  EXPECT_EQ(client.call("ui.inspect", {{"query", "No corresponding page"}})["result"]["count"], 0);
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(client.call("ui.click", {{"label", "Next paired page"}}).contains("result"));
  }
  ASSERT_TRUE(shows(client, "Page 3 of 352"));
  EXPECT_TRUE(shows(client, "No corresponding page"));
}

}  // namespace
}  // namespace vl::gui_test
