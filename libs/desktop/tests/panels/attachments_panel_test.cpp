// The Inspector's Attachments tab in the application: it lists the
// document's embedded files, saving one proposes its name as one safe file
// name beside the document and writes the attached bytes, and a PDF among
// them opens as a new tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app_window_fixture.hpp"
#include "panels/attachments/attachments_panel.hpp"
#include "support/open_save.hpp"
#include "testkit/hex.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// One page and one embedded file whose name climbs out of its folder and
// breaks the line.
std::string attached_pdf() {
  // The C++ \\n reaches the PDF as a backslash and an n, which a PDF literal string reads as a
  // line feed, so the name is two steps up, "evil", a line break and "name". /Size and /Length
  // both count the five bytes of "hello" and must change with it.
  return testkit::fill_pdf(
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(a) 4 0 R] >> >> >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>\nendobj\n"
      "4 0 obj\n<< /Type /Filespec /F (../../evil\\nname) /UF (../../evil\\nname) /Desc (Notes) /EF << /F 5 0 R >> "
      ">>\nendobj\n"
      "5 0 obj\n<< /Type /EmbeddedFile /Params << /Size 5 >> /Length 5 >>\nstream\nhello\nendstream\nendobj\n"
      "{{xref}}trailer\n<< /Size 6 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

// A two-page PDF under a name in capitals, beside a text file and a "PDF"
// whose bytes are none.
std::string attached_pdfs() {
  // The closing > is the end-of-data mark of ASCIIHexDecode. It belongs to the stream, so it is
  // added before size() is taken for /Length. Hex also keeps the inner file's own "endstream" and
  // "endobj" from appearing inside the outer one.
  const std::string inner = testkit::to_hex(testkit::numbered_pdf(2)) + ">";
  // The hex itself is valid, so this attachment decodes without error and fails only when its
  // bytes are opened as a document.
  const std::string broken = testkit::to_hex(base::as_bytes(std::string_view("not a PDF"))) + ">";
  return testkit::fill_pdf(
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(a) 4 0 R (b) 6 0 R (c) 8 0 R] >> "
      ">> >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>\nendobj\n"
      "4 0 obj\n<< /Type /Filespec /F (Inner.PDF) /UF (Inner.PDF) /EF << /F 5 0 R >> >>\nendobj\n"
      "5 0 obj\n<< /Type /EmbeddedFile /Filter /ASCIIHexDecode /Length " +
      std::to_string(inner.size()) + " >>\nstream\n" + inner +
      "\nendstream\nendobj\n"
      "6 0 obj\n<< /Type /Filespec /F (notes.txt) /UF (notes.txt) /EF << /F 7 0 R >> >>\nendobj\n"
      "7 0 obj\n<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream\nendobj\n"
      "8 0 obj\n<< /Type /Filespec /F (broken.pdf) /UF (broken.pdf) /EF << /F 9 0 R >> >>\nendobj\n"
      "9 0 obj\n<< /Type /EmbeddedFile /Filter /ASCIIHexDecode /Length " +
      std::to_string(broken.size()) + " >>\nstream\n" + broken +
      "\nendstream\nendobj\n"
      "{{xref}}trailer\n<< /Size 10 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
}

// Opens a PDF from a scratch folder with the Attachments tab showing, so a test can go straight to
// the widget tree.
class AttachmentsPanelTest : public test::AppWindowFixture {
 protected:
  // The PDF goes through a real file because the save dialog is expected to start in the
  // document's folder. The panel is chosen before settle(), so the tree the tests read afterwards
  // already holds its rows. A failed ASSERT here leaves only this helper, not the test that called
  // it.
  void open(base::ByteSpan pdf) {
    ASSERT_TRUE(testkit::write_file(document_, pdf));
    test::open_file(app_, document_.string());
    ASSERT_TRUE(app_.active_view());
    app_.ctx().settings().docking.right_panel = RightPanel::Attachments;
    settle();
  }
  testkit::ScratchDir folder_;
  // Initialised from folder_, so it has to stay declared after it.
  const fs::path document_ = folder_ / "with attachment.pdf";
};

TEST_F(AttachmentsPanelTest, ListsTheFileAndSavesItUnderASafeName) {
  // The string is a temporary that lives until the call returns, which is long enough because
  // open() writes it to disk before doing anything else.
  open(base::as_bytes(attached_pdf()));
  // The folder steps are dropped and the line break becomes an underscore: "../../evil", line
  // feed, "name" is listed as "evil_name".
  EXPECT_TRUE(shows_label(app_, "evil_name"));
  // The size and the /Desc text share one label, parted by a middle dot with two spaces on each
  // side.
  EXPECT_TRUE(shows_label(app_, "5 bytes  \u00b7  Notes"));
  const auto save = button(app_, "Save attachment\u2026");
  ASSERT_TRUE(save);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *save}});
  // The dialog starts beside the document with the name as one component.
  EXPECT_EQ(fs::path(test::save_request_path(app_)), folder_ / "evil_name");

  // The answer differs from the proposed name on purpose: the bytes must land where the user
  // chose, not under the proposal.
  test::answer_choice<SaveChoice>(app_, folder_ / "saved.bin");
  settle();
  std::ifstream written(folder_ / "saved.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "hello");
  EXPECT_EQ(app_.notice()->text, "Saved " + (folder_ / "saved.bin").string());
}

TEST_F(AttachmentsPanelTest, APdfOpensAsANewTabAndOnlyPdfsAreOffered) {
  open(base::as_bytes(attached_pdfs()));
  // The buttons of all rows share their tooltips: one per PDF.
  std::size_t offered = 0;
  // Ids are collected rather than looked up one by one, since a lookup by label cannot tell two
  // rows with the same button apart.
  std::vector<a11y::NodeId> opens;
  for (const auto& [id, node] : app_.tree().nodes) {
    if (node.role == "Button" && node.label == "Save attachment\u2026") ++offered;
    if (node.role == "Button" && node.label == "Open in a new tab") opens.push_back(id);
  }
  EXPECT_EQ(offered, 3u);
  // An ASSERT, because opens[0] and opens[1] are read below. broken.pdf counts here: the name
  // alone decides whether the button is offered.
  ASSERT_EQ(opens.size(), 2u) << "Inner.PDF and broken.pdf, not notes.txt";
  // Rows top to bottom: Inner.PDF first.
  std::sort(opens.begin(), opens.end(), [&](a11y::NodeId a, a11y::NodeId b) {
    // Element 1 of a rect is its top edge, so the smaller value is the higher row.
    return (*app_.tree().nodes.at(a).rect)[1] < (*app_.tree().nodes.at(b).rect)[1];
  });
  // Kept now, while the first document's panel is in the tree; the click below brings another
  // document to the front.
  const a11y::NodeId broken = opens[1];
  send({shell::WidgetAction{shell::WidgetActionKind::Click, opens[0]}});
  ASSERT_EQ(app_.documents().size(), 2u);
  // The new tab has become the active one, so the active view leads to the attachment's document.
  const engine::Document* opened = app_.engine().document(app_.active_view()->id);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->name(), "Inner.PDF");
  EXPECT_EQ(opened->view().pages.size(), 2u);
  EXPECT_FALSE(opened->path()) << "no file of its own";

  // Back to the outer document, whose panel holds the row of broken.pdf; its button can only be
  // clicked while that panel is drawn.
  app_.ctx().tabs().activate(0);
  settle();
  send({shell::WidgetAction{shell::WidgetActionKind::Click, broken}});
  EXPECT_EQ(app_.documents().size(), 2u);
  ASSERT_TRUE(app_.notice());
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // reason after the colon free to change.
  EXPECT_EQ(app_.notice()->text.rfind("Couldn't open broken.pdf: ", 0), 0u) << app_.notice()->text;
}

// Only the attachment is encrypted there, under a password nobody gave:
// the document opens, and saving the attachment says why it cannot be read
// instead of writing undecrypted bytes.
TEST_F(AttachmentsPanelTest, AnAttachmentLockedByAnUnknownPasswordIsNotSaved) {
  // The corpus may be absent on a machine, in which case the test is skipped rather than failed.
  const fs::path locked = fs::path(VL_CORPUS_DIR) / "pdfjs__encrypted-attachment.pdf";
  if (!fs::exists(locked)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  std::ifstream in(locked, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  open(base::as_bytes(bytes));
  const auto save = button(app_, "Save attachment\u2026");
  ASSERT_TRUE(save);
  // The name ends in .pdf, so the button is offered although the bytes cannot be read; the refusal
  // comes on the click.
  EXPECT_TRUE(button(app_, "Open in a new tab")) << "attachment.pdf";
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *save}});
  // No save dialog may be pending: the failed read has to be reported before the user is asked for
  // a place.
  EXPECT_FALSE(test::save_request(app_));
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Couldn't read attachment.pdf: the document is protected by a password");
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Open in a new tab")}});
  // Opening meets the same locked bytes, so no second tab appears.
  EXPECT_EQ(app_.documents().size(), 1u);
}

TEST_F(AttachmentsPanelTest, ADocumentWithoutAttachmentsSaysSo) {
  open(testkit::content_pdf({""}));
  EXPECT_TRUE(shows_label(app_, "This document has no attachments."));
  EXPECT_FALSE(button(app_, "Save attachment\u2026"));
}

TEST(AttachmentNames, OnlyPdfNamesOpenAsTabsInAnyCase) {
  for (const auto& [name, opens] : std::initializer_list<std::pair<const char*, bool>>{{"a.pdf", true},
                                                                                       {"A.PDF", true},
                                                                                       {"x.Pdf", true},
                                                                                       {".pdf", true},
                                                                                       {"a.pdf.txt", false},
                                                                                       {"pdf", false},
                                                                                       {"a.pd", false},
                                                                                       {"", false}}) {
    // The ending decides, whatever its case: ".pdf" passes with nothing before the dot, "pdf"
    // fails for want of the dot, and "a.pdf.txt" fails because only the last ending counts.
    EXPECT_EQ(AttachmentsPanel::opens_as_tab(name), opens) << name;
  }
}

}  // namespace
}  // namespace vl::desktop
