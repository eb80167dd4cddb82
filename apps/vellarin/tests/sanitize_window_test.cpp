// Sanitize document in the real window on corpus files that carry hidden
// information: after Sanitize and a save, poppler finds no XMP metadata,
// qpdf no attachment, script or additional actions; an open action that
// only names the page view to open at is kept, as it runs nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// What the peer tools find in a file.
struct Hidden {
  bool xmp = false;
  bool attachments = false;
  bool javascript = false;
  bool open_action = false;
  bool additional_actions = false;
};

Hidden hidden_in(const fs::path& file) {
  Hidden found;
  const testkit::ProcessResult meta = testkit::run_tool({"pdfinfo", "-meta", file.string()}, {.seconds = 60});
  EXPECT_TRUE(meta.ok()) << meta.describe() << meta.err;
  found.xmp = meta.out.find("xmpmeta") != std::string::npos || meta.out.find("<?xpacket") != std::string::npos;
  const testkit::ProcessResult listed = testkit::run_tool({"qpdf", "--list-attachments", file.string()});
  EXPECT_TRUE(listed.ok()) << listed.describe() << listed.err;
  found.attachments = listed.out.find("has no embedded files") == std::string::npos;
  const testkit::ProcessResult json = testkit::run_tool({"qpdf", "--json", file.string()}, {.seconds = 60});
  EXPECT_TRUE(json.ok()) << json.describe() << json.err;
  found.javascript = json.out.find("\"/JavaScript\"") != std::string::npos;
  found.open_action = json.out.find("\"/OpenAction\"") != std::string::npos;
  found.additional_actions = json.out.find("\"/AA\"") != std::string::npos;
  return found;
}

struct SanitizeCase {
  const char* file;
  Hidden before;  // what the corpus file holds, so the check after means something
  // The open action is a destination (a page view to open at), not an
  // action, and sanitising keeps it.
  bool open_view_kept;
};

TEST(SanitizeWindow, SanitizedAndSavedFilesHoldNoMetadataAttachmentsOrScripts) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  for (const char* tool : {"qpdf", "pdfinfo"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
  }
  const SanitizeCase cases[] = {
      // An attached file, document-level scripts, an open action that
      // goes to a page view.
      {"vera-UA1__7.11-t01-pass-a.pdf", {true, true, true, true, false}, true},
      // Form fields with format and keystroke scripts as additional actions.
      {"pdfjs__issue15096.pdf", {true, false, true, false, true}, false},
  };
  for (const SanitizeCase& c : cases) {
    SCOPED_TRACE(c.file);
    if (!fs::exists(corpus_file(c.file))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    AnsweringDialog dialog(c.file, "document.pdf");
    const Hidden before = hidden_in(dialog.document);
    EXPECT_EQ(before.xmp, c.before.xmp);
    EXPECT_EQ(before.attachments, c.before.attachments);
    EXPECT_EQ(before.javascript, c.before.javascript);
    EXPECT_EQ(before.open_action, c.before.open_action);
    EXPECT_EQ(before.additional_actions, c.before.additional_actions);

    Window window({dialog.document.string()}, {.programs = dialog.programs});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    ASSERT_TRUE(client.call("ui.command", {{"id", "redact.sanitize"}})["result"].is_object());
    ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Sanitize"; })["dialog"], "Sanitize");
    ASSERT_TRUE(client.call("ui.click", {{"label", "Sanitize"}, {"role", "Button"}}).contains("result"));
    EXPECT_EQ(wait_for_notice(client, "Document sanitized"),
              "Document sanitized. Save to finish: saving rewrites the whole file.");
    const fs::path copy = dialog.folder / "sanitized.pdf";
    std::ofstream(dialog.answer) << copy.string() << "\n";
    ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
    EXPECT_EQ(wait_for_notice(client, "Saved"),
              "Saved sanitized.pdf; the file was written anew, with no earlier revisions");

    const Hidden after = hidden_in(copy);
    EXPECT_FALSE(after.xmp);
    EXPECT_FALSE(after.attachments);
    EXPECT_FALSE(after.javascript);
    EXPECT_EQ(after.open_action, c.open_view_kept);
    EXPECT_FALSE(after.additional_actions);
    EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60}).exited_with(0));
  }
}

}  // namespace
}  // namespace vl::gui_test
