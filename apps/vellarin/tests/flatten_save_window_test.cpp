// Clearing the form and flattening comments and fields through the window's
// commands, then Save as: the file is written anew, so the cleared value,
// the comment's text and the field are in none of its bytes, and the save
// notice says so.
#include <gtest/gtest.h>

#include <fstream>

#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// A page with a filled text field and a drawn comment.
void write_form(const fs::path& path) {
  const std::string objects =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /DA (/Helv 12 Tf 0 g) "
      "/DR << /Font << /Helv 4 0 R >> >> >> >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 8 0 R "
      "/Resources << /Font << /F1 4 0 R >> >> /Annots [5 0 R 7 0 R] >>\nendobj\n"
      "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
      "5 0 obj\n<< /Type /Annot /Subtype /Widget /FT /Tx /T (leakfield) /V (LEAKVALUE) /DA (/Helv 12 Tf 0 g) /F 4 "
      "/Rect [50 600 250 620] /P 3 0 R >>\nendobj\n"
      "6 0 obj\n<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length {{len}} >>\nstream\n0 0 20 20 re f"
      "\nendstream\nendobj\n"
      "7 0 obj\n<< /Type /Annot /Subtype /Square /Contents (LEAKNOTE) /Rect [300 600 320 620] /P 3 0 R "
      "/AP << /N 6 0 R >> >>\nendobj\n"
      "8 0 obj\n<< /Length {{len}} >>\nstream\nBT /F1 12 Tf 50 700 Td (Body) Tj ET\nendstream\nendobj\n";
  std::ofstream(path, std::ios::binary) << testkit::fill_pdf("%PDF-1.7\n" + objects +
                                                             "{{xref}}trailer\n<< /Size 9 /Root 1 0 R >>\n"
                                                             "{{startxref}}\n%%EOF\n");
}

TEST(FlattenSaveWindow, ClearedAndFlattenedTextIsNotInTheSavedFile) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__two_pages.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__two_pages.pdf", "form.pdf");
  fs::remove(dialog.document);
  write_form(dialog.document);
  const std::string before = testkit::read_text(dialog.document);
  for (const char* word : {"LEAKVALUE", "LEAKNOTE", "(leakfield)"}) ASSERT_EQ(occurrences(before, word), 1u) << word;
  Window window({dialog.document.string()}, {.programs = dialog.programs});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;

  // Each command runs on its frame; a state read after it is taken once
  // the frame has run.
  for (const char* command : {"form.clear", "comment.flatten", "form.flatten"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(client.call("ui.command", {{"id", command}}).contains("result"));
    const Json state = wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
    ASSERT_EQ(state["documents"][0]["dirty"], true) << state.dump();
  }
  const fs::path copy = dialog.folder / "sent.pdf";
  std::ofstream(dialog.answer) << copy.string() << "\n";
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save_as"}}).contains("result"));
  EXPECT_EQ(wait_for_notice(client, "Saved"), "Saved sent.pdf; the file was written anew, with no earlier revisions");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  // grep -a -c of each removed text, and of the end-of-file markers.
  const std::string after = testkit::read_text(copy);
  for (const char* word : {"LEAKVALUE", "LEAKNOTE", "(leakfield)"}) EXPECT_EQ(occurrences(after, word), 0u) << word;
  EXPECT_EQ(occurrences(after, "%%EOF"), 1u);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", copy.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
  EXPECT_NE(testkit::run_tool({"pdftotext", copy.string(), "-"}, {.seconds = 60}).out.find("Body"), std::string::npos);
}

}  // namespace
}  // namespace vl::gui_test
