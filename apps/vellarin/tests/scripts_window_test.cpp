// Document scripts and field detection in the real window: a document
// JavaScript saved in its dialog is what a console run calls and what the
// saved file holds; Detect form fields finds nothing on a paper of text
// and adds the fields of a printed form, which qpdf lists once saved.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The widget of that role whose label is exactly that, looked for a few
// seconds; null when none showed.
Json widget(Client& client, const std::string& role, const std::string& label) {
  // Up to 50 looks, 100 ms apart, so a miss takes about five seconds plus the calls. The label is
  // compared again here, so a widget that the query returns under a longer label is passed over.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const Json found = client.call("ui.inspect", {{"role", role}, {"query", label}});
    for (const Json& w : found["result"]["widgets"]) {
      if (w["label"] == label) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A JSON null, so a caller's is_object() check turns a miss into a test failure.
  return nullptr;
}

// The null that widget() gives on a miss stops at the first assertion, before its id is read. The
// focus call has to come before the typing, since ui.type names no target. A fatal assertion
// leaves only this helper, not the test that called it.
void type_into(Client& client, const Json& field, const std::string& text) {
  ASSERT_TRUE(field.is_object());
  ASSERT_TRUE(client.call("ui.focus", {{"id", field["id"]}}).contains("result"));
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result"));
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before a window or tool opens the path. Binary mode keeps them unchanged.
void write_pdf(const fs::path& path, base::ByteSpan bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The first document's dirty flag turning false marks the save as done. Tools that read the file
// from disk belong after this call.
void save_and_wait(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
}

// A set, so the order of the fields does not matter and equal names count once. ASSERT macros need
// a void function, hence ADD_FAILURE and an empty set when qpdf fails.
std::set<std::string> qpdf_field_names(const fs::path& file) {
  const testkit::ProcessResult json = testkit::run_tool({"qpdf", "--json", "--json-key=acroform", file.string()});
  std::set<std::string> names;
  if (!json.ok()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return names;
  }
  const Json read = Json::parse(json.out);
  for (const Json& field : read["acroform"]["fields"]) names.insert(field["fullname"].get<std::string>());
  return names;
}

TEST(ScriptsWindow, ADocumentScriptSavedInItsDialogRunsFromTheConsoleAndIsSaved) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir folder;
  const fs::path document = folder / "plain.pdf";
  write_pdf(document, testkit::pdf(testkit::document("", 1))->span());
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "tools.document_js"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "DocumentJs"; })["dialog"], "DocumentJs");
  // The document starts without scripts, so the list entry seen below comes from this test's Save.
  ASSERT_TRUE(widget(client, "Label", "This document has no document-level scripts.").is_object());
  type_into(client, widget(client, "TextInput", "Script Name"), "twice");
  type_into(client, widget(client, "TextInput", "Script"), "function twice(x) { return 2 * x; }");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Save"}}).contains("result"));
  ASSERT_TRUE(widget(client, "ListItem", "twice").is_object());
  ASSERT_TRUE(client.call("ui.click", {{"label", "Close"}}).contains("result"));

  ASSERT_TRUE(client.call("ui.command", {{"id", "tools.js_console"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "JsConsole"; })["dialog"], "JsConsole");
  type_into(client, widget(client, "TextInput", "JavaScript, e.g. getField(\"total\").value"), "twice(21)");
  // The console calls the function just saved in the dialog: 2 * 21 gives 42. The typed text holds
  // no 42 itself. The file is saved only afterwards, so this run relies on the open document
  // alone.
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}, {"modifiers", {"ctrl"}}}).contains("result"));
  EXPECT_TRUE(widget(client, "Label", "42").is_object());

  save_and_wait(client);
  const testkit::ProcessResult objects = testkit::run_tool({"qpdf", "--json", "--json-key=qpdf", document.string()});
  ASSERT_TRUE(objects.ok()) << objects.err;
  // The script has no quotes, backslashes or line breaks, so JSON escaping leaves it as typed and
  // a plain search can find it.
  EXPECT_NE(objects.out.find("function twice(x) { return 2 * x; }"), std::string::npos);
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", document.string()}).exit_code, 0);
}

TEST(ScriptsWindow, DetectionFindsNoFieldsInAPaperAndThoseOfAPrintedForm) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path paper = corpus_file("pdfjs__tracemonkey.pdf");
  if (!fs::exists(paper)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  // The paper's first page: text, figures and rules, no blanks to fill.
  const fs::path first_page = folder / "paper.pdf";
  // Builds a new file from page 1 alone. Exit code 0 also rules out warnings, for which qpdf
  // returns 3.
  ASSERT_EQ(testkit::run_tool({"qpdf", "--empty", "--pages", paper.string(), "1", "--", first_page.string()}).exit_code,
            0);
  {
    // Lives only to the end of this block, so the form below gets a window of its own and its
    // notice cannot be mixed up with this one.
    Window window({first_page.string()});
    ASSERT_TRUE(window.client);
    ASSERT_TRUE(window.client->call("ui.command", {{"id", "form.detect"}})["result"].is_object());
    EXPECT_EQ(wait_for_notice(*window.client, "No form fields"), "No form fields were detected");
  }
  const fs::path form = folder / "form.pdf";
  // Two blanks to find: the underscores after "Name:", and a 10 point square spanning x 90 to 100
  // with its caption starting at 105.
  const base::ByteVec bytes = testkit::content_pdf(
      {"BT /F1 12 Tf 72 700 Td (Name: ________________) Tj ET 90 600 10 10 re S BT /F1 12 Tf 105 600 Td (I agree) Tj "
       "ET"});
  write_pdf(form, bytes);
  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "form.detect"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "Detected"), "Detected 2 form fields");
  save_and_wait(client);
  // The names come from the printed text: "Name" without its colon, and the caption to the right
  // of the square.
  EXPECT_EQ(qpdf_field_names(form), (std::set<std::string>{"Name", "I agree"}));
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", form.string()}).exit_code, 0);
}

}  // namespace
}  // namespace vl::gui_test
