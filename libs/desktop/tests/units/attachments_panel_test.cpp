// The Inspector's Attachments tab in the application: it lists the
// document's embedded files, and saving one proposes its name as one safe
// file name beside the document and writes the attached bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app_window_fixture.hpp"
#include "panels/attachments/attachments_panel.hpp"
#include "support/open_save.hpp"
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

class AttachmentsPanelTest : public test::AppWindowFixture {
 protected:
  void open(base::ByteSpan pdf) {
    ASSERT_TRUE(testkit::write_file(document_, pdf));
    test::open_file(app_, document_.string());
    ASSERT_TRUE(app_.active_view());
    app_.ctx().settings().docking.right_panel = RightPanel::Attachments;
    settle();
  }
  testkit::ScratchDir folder_;
  const fs::path document_ = folder_ / "with attachment.pdf";
};

TEST_F(AttachmentsPanelTest, ListsTheFileAndSavesItUnderASafeName) {
  open(base::as_bytes(attached_pdf()));
  EXPECT_TRUE(shows_label(app_, "evil_name"));
  EXPECT_TRUE(shows_label(app_, "5 bytes  \u00b7  Notes"));
  const auto save = button(app_, "Save attachment\u2026");
  ASSERT_TRUE(save);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *save}});
  // The dialog starts beside the document with the name as one component.
  EXPECT_EQ(fs::path(test::save_request_path(app_)), folder_ / "evil_name");

  test::answer_choice<SaveChoice>(app_, folder_ / "saved.bin");
  settle();
  std::ifstream written(folder_ / "saved.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "hello");
  EXPECT_EQ(app_.notice()->text, "Saved " + (folder_ / "saved.bin").string());
}

TEST_F(AttachmentsPanelTest, ADocumentWithoutAttachmentsSaysSo) {
  open(testkit::content_pdf({""}));
  EXPECT_TRUE(shows_label(app_, "This document has no attachments."));
  EXPECT_FALSE(button(app_, "Save attachment\u2026"));
}

TEST(AttachmentSizes, BytesThenKilobytesThenMegabytes) {
  EXPECT_EQ(AttachmentsPanel::size_text(1023), "1023 bytes");
  EXPECT_EQ(AttachmentsPanel::size_text(1536), "1.5 KB");
  EXPECT_EQ(AttachmentsPanel::size_text(3 * 1024 * 1024), "3.0 MB");
}

}  // namespace
}  // namespace vl::desktop
