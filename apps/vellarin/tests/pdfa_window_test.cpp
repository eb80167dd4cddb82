// PDF/A in the real window. A veraPDF file that passes shows the
// conformance its XMP declares, as pdfinfo reads it, and verifies without
// findings (the dialog as drawn is a golden); a conference paper lists its
// findings, and its PDF/A-2b copy, saved through the save dialog, is
// identified as part 2 conformance B in its XMP, passes qpdf and is clean
// by vellarin-cli's pdfa_verify, or, when findings that can't be fixed
// remain, nothing is written and the dialog says why; either way the open
// document stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

const std::string kVeraPass = "vera-A2b__veraPDF test suite 6-2-8-1-t02-pass-a.pdf";

void click(Client& client, const std::string& role, const std::string& label) {
  ASSERT_TRUE(shown_widget(client, role, label, false).is_object()) << label;
  const Json clicked = client.call("ui.click", {{"label", label}, {"role", role}});
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

// Every label that starts so, in the order the window lists them.
std::vector<std::string> labels_starting(Client& client, const std::string& start) {
  std::vector<std::string> found;
  const Json answer = client.call("ui.inspect", {{"query", start}});
  for (const Json& w : answer["result"]["widgets"]) {
    const std::string label = w["label"].is_string() ? w["label"].get<std::string>() : "";
    if (w["role"] == "Label" && label.starts_with(start)) found.push_back(label);
  }
  return found;
}

// "PDF/A-2b" from the pdfaid properties pdfinfo -meta prints (as elements
// or attributes); empty when it prints none.
std::string declared_by_pdfinfo(const fs::path& file) {
  const testkit::ProcessResult meta = testkit::run_tool({"pdfinfo", "-meta", file.string()}, {.seconds = 60});
  std::smatch part, conformance;
  const std::regex part_re(R"(pdfaid:part(?:="|>)(\d+))"), conformance_re(R"(pdfaid:conformance(?:="|>)([A-Za-z]))");
  if (!std::regex_search(meta.out, part, part_re)) return "";
  std::string letter;
  if (std::regex_search(meta.out, conformance, conformance_re)) letter = conformance[1].str();
  for (char& c : letter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "PDF/A-" + part[1].str() + letter;
}

void open_pdfa_dialog(Client& client) {
  wait_for_page(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "standards.pdfa"}}).contains("result"));
  const Json open = wait_for_state(client, [](const Json& s) { return s["dialog"] == "PdfA"; });
  ASSERT_EQ(open["dialog"], "PdfA");
}

// Opened by its name over the control channel, the dialog reads the open
// document as its command does.
TEST(PdfaWindow, OpenedByNameItReadsTheOpenDocument) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file(kVeraPass);
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const Json set = client.call("ui.set", {{"key", "dialog"}, {"value", "pdfa"}});
  ASSERT_TRUE(set.contains("result")) << set.dump();
  EXPECT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "PdfA"; })["dialog"], "PdfA");
  EXPECT_TRUE(shown_widget(client, "Label", "Declared conformance: PDF/A-2b", false).is_object());
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(PdfaWindow, AConformingFileShowsItsDeclaredLevelAndVerifiesClean) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path file = corpus_file(kVeraPass);
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  const std::string declared = declared_by_pdfinfo(file);
  ASSERT_EQ(declared, "PDF/A-2b");

  Window window({file.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_pdfa_dialog(client);
  EXPECT_TRUE(shown_widget(client, "Label", "Declared conformance: " + declared, false).is_object());
  click(client, "Button", "Verify");
  EXPECT_TRUE(
      shown_widget(client, "Label", "No problems found: the document conforms to PDF/A-2b.", false).is_object());
  EXPECT_EQ(labels_starting(client, "ISO 19005 "), std::vector<std::string>());

  // The dialog from its heading to its last button, the pointer off it.
  const Json title = shown_widget(client, "Label", "PDF/A", false);
  const Json button = shown_widget(client, "Button", "Save as PDF/A", false);
  ASSERT_TRUE(title.is_object() && button.is_object());
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json region = {std::lround(title["rect"][0].get<float>() - 6), std::lround(title["rect"][1].get<float>() - 6),
                       std::lround(button["rect"][2].get<float>() + 6),
                       std::lround(button["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "pdfa_verified"), "");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(PdfaWindow, APapersFindingsThenItsPdfA2bCopyOrTheReasonThereIsNone) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* tool : {"pdfinfo", "qpdf"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "paper.pdf");
  const fs::path copy = dialog.folder / "archived.pdf";
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_pdfa_dialog(client);
  EXPECT_TRUE(shown_widget(client, "Label", "Declared conformance: none", false).is_object());
  click(client, "Button", "Verify");
  ASSERT_TRUE(shown_widget(client, "Label", "ISO 19005 6.6.2.1", false).is_object())
      << "no finding about the missing metadata";
  const std::vector<std::string> clauses = labels_starting(client, "ISO 19005 ");
  EXPECT_FALSE(clauses.empty());
  const bool unfixable = std::any_of(clauses.begin(), clauses.end(),
                                     [](const std::string& c) { return c.ends_with("\u00b7 not fixable here"); });

  std::ofstream(dialog.answer) << copy.string() << "\n";
  click(client, "Button", "Save as PDF/A");
  if (unfixable) {
    const std::string notice = wait_for_notice(client, "");
    EXPECT_NE(notice.find(" can't be fixed here; the copy would not conform to PDF/A-2b"), std::string::npos) << notice;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(copy));
  } else {
    const std::string notice = wait_for_notice(client, "Saved ");
    ASSERT_EQ(notice, "Saved " + copy.string());
    EXPECT_EQ(declared_by_pdfinfo(copy), "PDF/A-2b");
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 120});
    EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
    const testkit::ProcessResult cli =
        run_script(dialog.folder.path(), Json::array({{{"tool", "doc_open"}, {"args", {{"path", "archived.pdf"}}}},
                                                      {{"tool", "pdfa_verify"}, {"args", {{"doc", 1}}}}}));
    ASSERT_TRUE(cli.exited_with(0)) << cli.err;
    std::istringstream printed(cli.out);
    Json verified;
    while (printed >> std::ws && printed.peek() != EOF) printed >> verified;
    EXPECT_EQ(verified["compliant"], true) << verified.dump();
    EXPECT_EQ(verified["issues"], Json::array()) << verified.dump();
  }
  // The copy leaves the open paper as it was: the quit asks nothing.
  EXPECT_EQ(client.call("ui.quit", Json::object())["result"]["needs_confirmation"], false);
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

// Whether the command may run now, as ui.commands lists it.
bool enabled(Client& client, const std::string& id) {
  for (const Json& command : client.call("ui.commands")["result"]["commands"]) {
    if (command["id"] == id) return command["enabled"] == true;
  }
  return false;
}

// A file the fixes bring all the way: its copy is written and conforms,
// while its tab stays as it was opened, with nothing to undo or to save.
TEST(PdfaWindow, SaveAsPdfaWritesTheCopyAndLeavesTheOpenDocumentAsItWas) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__issue15367.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* tool : {"pdfinfo", "qpdf", "pdftotext"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  AnsweringDialog dialog("pdfjs__issue15367.pdf", "outline.pdf");
  const fs::path copy = dialog.folder / "archived.pdf";
  const std::string original = testkit::read_text(dialog.document);
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  open_pdfa_dialog(client);
  std::ofstream(dialog.answer) << copy.string() << "\n";
  click(client, "Button", "Save as PDF/A");
  EXPECT_EQ(wait_for_notice(client, "Saved "), "Saved " + copy.string());
  EXPECT_EQ(declared_by_pdfinfo(copy), "PDF/A-2b");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 120});
  EXPECT_TRUE(check.exited_with(0)) << check.out << check.err;
  EXPECT_EQ(page_count(copy), page_count(dialog.document));
  EXPECT_EQ(page_text(copy, 1), page_text(dialog.document, 1));
  const Json state = client.call("ui.state")["result"];
  EXPECT_EQ(state["documents"][0]["dirty"], false);
  EXPECT_FALSE(enabled(client, "edit.undo"));
  EXPECT_EQ(declared_by_pdfinfo(dialog.document), "");
  EXPECT_EQ(testkit::read_text(dialog.document), original);
  EXPECT_EQ(client.call("ui.quit", Json::object())["result"]["needs_confirmation"], false);
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test
