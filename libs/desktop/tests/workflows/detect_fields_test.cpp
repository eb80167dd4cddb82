// Detect form fields as a job: a printed form's fill-in areas become
// fields in one undo step, named apart across its pages as the command
// line's form_detect_fields names them, and a page without any adds
// nothing and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms/read_fields.hpp"
#include "platform/whole_file.hpp"
#include "support/unit_harness.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/detect_fields/detect_fields_workflow.hpp"

namespace vl::desktop {
namespace {

// Two pages of a printed form: a name line on each, a check box with its
// words and a signature rule on the first.
constexpr const char* kFirstPage =
    "BT /F1 12 Tf 72 700 Td (Name: ________________) Tj ET "
    "90 600 10 10 re S BT /F1 12 Tf 105 600 Td (I agree) Tj ET "
    "BT /F1 12 Tf 72 520 Td (Signature) Tj ET 72 500 m 300 500 l S";
constexpr const char* kSecondPage = "BT /F1 12 Tf 72 700 Td (Name: ________________) Tj ET";

struct DetectFields : ::testing::Test {
  engine::DocumentId open(engine::FileBytes bytes) {
    const auto opened = h.open("form.pdf", std::move(bytes));
    EXPECT_TRUE(opened);
    return opened.value_or(0);
  }
  // The command, then frames until its job has handed its result back.
  void detect() {
    ASSERT_TRUE(h.run("form.detect").ok());
    ASSERT_TRUE(h.ctx().jobs().settle(120));
    h.settle();
  }
  std::vector<std::string> field_names(engine::DocumentId id) {
    std::vector<std::string> names;
    for (const forms::Field& field : h.engine().document(id)->fields()) names.push_back(field.name);
    return names;
  }
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }

  test::UnitHarness h;
  DetectFieldsWorkflow* workflow = h.add<DetectFieldsWorkflow>();
};

TEST_F(DetectFields, AFormsAreasBecomeFieldsInOneStepThatQpdfLists) {
  const engine::DocumentId id =
      open(std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({kFirstPage, kSecondPage})));
  detect();
  const std::vector<std::string> expected = {"Name", "I agree", "Signature", "Name2"};
  EXPECT_EQ(field_names(id), expected);
  EXPECT_EQ(notice(), "Detected 4 form fields");
  EXPECT_EQ(h.engine().document(id)->undo_label(), "Detect form fields");
  EXPECT_EQ(h.engine().document(id)->parsed()->undo.size(), 1u);
  // The same names and places as the engine's own detection over every page.
  engine::Engine reference;
  const auto again = reference.open(
      "form.pdf", std::nullopt,
      std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({kFirstPage, kSecondPage})), std::nullopt);
  ASSERT_TRUE(again.ok());
  const auto names = reference.detect_form_fields(again.value(), {});
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(names.value(), expected);

  // qpdf reads the saved form's fields.
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir dir;
  const auto saved = h.engine().save_full_bytes(id);
  ASSERT_TRUE(saved.ok());
  ASSERT_TRUE(platform::write_whole_file(dir / "detected.pdf", saved.value()->span()).ok());
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=acroform", (dir / "detected.pdf").string()});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  for (const std::string& name : expected) {
    EXPECT_NE(json.out.find("\"fullname\": \"" + name + "\""), std::string::npos) << name;
  }
  EXPECT_EQ(testkit::run_tool({"qpdf", "--check", (dir / "detected.pdf").string()}).exit_code, 0);
}

TEST_F(DetectFields, APageWithoutFillInAreasAddsNothing) {
  const engine::DocumentId plain = open(testkit::pdf(testkit::document("", 2)));
  detect();
  EXPECT_EQ(notice(), "No form fields were detected");
  EXPECT_TRUE(field_names(plain).empty());
  EXPECT_FALSE(h.engine().document(plain)->undo_label());

  // The first page of a paper: text, figures and rules, no blanks to fill.
  VL_SKIP_WITHOUT_CORPUS();
  auto paper = platform::read_whole_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf");
  ASSERT_TRUE(paper.ok());
  const engine::DocumentId whole = open(paper.value());
  const std::uint64_t first[] = {0};
  auto page = h.engine().extract_pages(whole, first);
  ASSERT_TRUE(page.ok());
  const engine::DocumentId scanned = open(page.value());
  detect();
  EXPECT_EQ(notice(), "No form fields were detected");
  EXPECT_TRUE(field_names(scanned).empty());
  EXPECT_FALSE(h.engine().document(scanned)->undo_label());
}

TEST_F(DetectFields, ADetectionStoppedOnItsWayAddsNothing) {
  VL_SKIP_WITHOUT_CORPUS();
  auto paper = platform::read_whole_file(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf");
  ASSERT_TRUE(paper.ok());
  const engine::DocumentId id = open(paper.value());
  ASSERT_TRUE(h.run("form.detect").ok());
  ASSERT_TRUE(h.ctx().jobs().running());
  h.ctx().jobs().cancel();
  ASSERT_TRUE(h.ctx().jobs().settle(120));
  h.settle();
  EXPECT_EQ(notice(), "Couldn't detect form fields: cancelled");
  EXPECT_TRUE(field_names(id).empty());
  EXPECT_FALSE(h.engine().document(id)->undo_label());
}

TEST_F(DetectFields, AnEditMadeMeanwhileDropsTheResult) {
  const engine::DocumentId id =
      open(std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({kFirstPage, kSecondPage})));
  ASSERT_TRUE(h.run("form.detect").ok());
  ASSERT_TRUE(h.engine().apply(id, engine::SetInfo{"Title", "Changed"}).ok());
  ASSERT_TRUE(h.ctx().jobs().settle(120));
  h.settle();
  EXPECT_TRUE(field_names(id).empty());
  EXPECT_EQ(h.engine().document(id)->parsed()->undo.size(), 1u);
  EXPECT_NE(h.engine().document(id)->undo_label(), "Detect form fields");
  EXPECT_EQ(notice(), "The document changed while its form fields were detected, so none were added.");
}

}  // namespace
}  // namespace vl::desktop
