// Whether a command may run, for each rule a command can carry, over the
// documents a user meets: none, one whose permissions allow no change, a
// signed one and an editable one; and what the user is told when it may
// not.
#include <gtest/gtest.h>

#include <array>

#include "command_table/commands.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "locked_pdf.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using command_table::AddedContentKind;
using command_table::Availability;
using Kind = Availability::Kind;

// Compared whole with the error a refused command returns, so any change of wording in the
// application has to be made here too.
constexpr const char* kOpenFirst = "Open a document first";
constexpr const char* kSecurity = "The document's security settings don't allow this change";
constexpr const char* kOwnerOnly =
    "Only the document's owner can change its security (open it with the permissions password)";
constexpr const char* kNotProtected = "This document isn't password-protected";

// The documents, in the order of a row's answers.
enum Column { kNone, kReadOnly, kSigned, kEditable, kColumns };

// Null means that no document is opened. kColumns is only the count; it is listed so that the
// switch names every enumerator, and shares the plain two-page document with kEditable.
engine::FileBytes column_file(Column column) {
  switch (column) {
    case kNone: return nullptr;
    case kReadOnly: return test::locked_pdf();
    case kSigned:
      // This file comes from the corpus, which is why the test over all columns is skipped without
      // one.
      return std::make_shared<const base::ReadOnlyBytes>(
          testkit::read_file(testkit::corpus_dir() / "pdfium__two_signatures.pdf"));
    case kEditable:
    case kColumns: break;
  }
  return testkit::pdf(testkit::document("", 2));
}

// One command of each rule; "" where it may run, else what it says.
struct RuleRow {
  const char* id;
  Availability rule;
  // Indexed by Column. A new column needs a text in every row: one left out would be a null
  // pointer, from which the test cannot make a std::string.
  std::array<const char*, kColumns> told;
};

// Empty, so that one comparison covers both outcomes: the test turns a successful run into an
// empty string too.
constexpr const char* kYes = "";

// Where two reasons apply, the row fixes which one is told. For comments, form fields and
// redaction marks the read-only document answers with its security settings; for a watermark or
// header it says there is none to change. Undo and redo give their own text even with no document
// open. The signed file has form fields and the editable one has none, hence their different
// answers to filling and flattening.
const RuleRow kRows[] = {
    {"rule.always", {Kind::Always}, {kYes, kYes, kYes, kYes}},
    {"rule.document", {Kind::DocumentOpen}, {kOpenFirst, kYes, kYes, kYes}},
    {"rule.pages", {Kind::PageChanges}, {kOpenFirst, kSecurity, kYes, kYes}},
    {"rule.content", {Kind::ContentEditing}, {kOpenFirst, kSecurity, kYes, kYes}},
    {"rule.comment", {Kind::Commenting}, {kOpenFirst, kSecurity, kYes, kYes}},
    {"rule.fill",
     {Kind::FormFilling},
     {kOpenFirst, kSecurity, kYes, "This document has no form fields you can fill in"}},
    {"rule.comments",
     {Kind::HasComments},
     {kOpenFirst, kSecurity, "This document has no comments to flatten", "This document has no comments to flatten"}},
    {"rule.fields",
     {Kind::HasFormFields},
     {kOpenFirst, kSecurity, kYes, "This document has no form fields to flatten"}},
    {"rule.redactions",
     {Kind::HasRedactionMarks},
     {kOpenFirst, kSecurity, "There are no redaction marks (mark text, areas or pages first)",
      "There are no redaction marks (mark text, areas or pages first)"}},
    {"rule.watermark",
     {Kind::HasAddedContent, AddedContentKind::Watermark},
     {kOpenFirst, "This document has no watermark to change", "This document has no watermark to change",
      "This document has no watermark to change"}},
    {"rule.header",
     {Kind::HasAddedContent, AddedContentKind::HeaderFooter},
     {kOpenFirst, "This document has no header or footer to change", "This document has no header or footer to change",
      "This document has no header or footer to change"}},
    {"rule.protect", {Kind::FullPermissions}, {kOpenFirst, kOwnerOnly, kYes, kYes}},
    {"rule.unprotect", {Kind::Encrypted}, {kOpenFirst, kOwnerOnly, kNotProtected, kNotProtected}},
    {"rule.undo", {Kind::CanUndo}, {"Nothing to undo", "Nothing to undo", "Nothing to undo", "Nothing to undo"}},
    {"rule.redo", {Kind::CanRedo}, {"Nothing to redo", "Nothing to redo", "Nothing to redo", "Nothing to redo"}},
    {"rule.cover",
     {Kind::TwoPageView},
     {kOpenFirst, "Switch to two-page view first to show the cover page",
      "Switch to two-page view first to show the cover page", "Switch to two-page view first to show the cover page"}},
};

std::vector<command_table::Command> command_rows() {
  std::vector<command_table::Command> rows;
  // Only the id and the rule differ between the commands, so a difference in the answers can come
  // only from those.
  for (const RuleRow& row : kRows) rows.push_back({"View", row.id, row.id, "x", std::nullopt, row.rule, true});
  return rows;
}

TEST(CommandAvailability, EachRuleOverEachKindOfDocument) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<command_table::Command> rows = command_rows();
  for (int column = kNone; column < kColumns; ++column) {
    SCOPED_TRACE(column);
    // A new application and table for each column, so that no document or history carries over
    // from the one before.
    App app{register_units};
    CommandTable commands(rows);
    int ran = 0;
    // Every command shares one action that counts its runs, which shows whether a refused command
    // was kept from running.
    for (const RuleRow& row : kRows) ASSERT_TRUE(commands.add(row.id, {[&](Ctx&) { ++ran; }, nullptr}));
    // Null in the kNone column: the block is skipped and the rules are asked with no document
    // open.
    if (const engine::FileBytes bytes = column_file(static_cast<Column>(column))) {
      ASSERT_TRUE(test::open_pdf_bytes(app, "doc.pdf", std::nullopt, bytes, std::nullopt).ok());
      const engine::Document& document = *app.engine().document(app.documents()[0].id);
      // Checks that the files are what their columns claim, since the expected texts rest on it.
      // The signed document still allows page changes; only the read-only one does not.
      EXPECT_EQ(document.is_signed(), column == kSigned);
      EXPECT_EQ(document.can_change_pages(), column != kReadOnly);
    }
    int expected_runs = 0;
    for (const RuleRow& row : kRows) {
      SCOPED_TRACE(row.id);
      const std::string told = row.told[static_cast<std::size_t>(column)];
      // Asked before the run, so what enabled promises is held against the same expected text as
      // what run then answers.
      EXPECT_EQ(commands.enabled(app.ctx(), row.id), told.empty());
      const auto answer = commands.run(app.ctx(), row.id);
      EXPECT_EQ(answer.ok() ? std::string() : answer.error(), told);
      expected_runs += told.empty() ? 1 : 0;
    }
    // By the table, 1 command runs with no document, 2 with the read-only one, 8 with the signed
    // one and 6 with the editable one. A refused command whose action ran all the same would make
    // the count too high.
    EXPECT_EQ(ran, expected_runs);
  }
}

// What changes the answers of the rules that follow the view and the
// document's history.
TEST(CommandAvailability, TheCoverPageNeedsTwoPagesAndUndoAStep) {
  App app{register_units};
  // Built without the rows above: the ids below are looked up in the table's own commands, with
  // the rules they carry there.
  CommandTable commands;
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "two.pdf", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  // The actions do nothing, as this test only asks whether the commands are enabled and makes its
  // changes directly.
  for (const char* id : {"view.layout.cover", "edit.undo", "edit.redo"})
    ASSERT_TRUE(commands.add(id, {[](Ctx&) {}, nullptr}));
  DocView& view = *app.ctx().tabs().active_view();
  for (const canvas::PageLayout layout :
       {canvas::PageLayout::Continuous, canvas::PageLayout::Single, canvas::PageLayout::TwoUp}) {
    // Set on the view with no frame drawn in between, so the rule has to read the layout at the
    // moment it is asked.
    view.canvas.layout = layout;
    EXPECT_EQ(commands.enabled(app.ctx(), "view.layout.cover"), layout == canvas::PageLayout::TwoUp);
  }
  EXPECT_FALSE(commands.enabled(app.ctx(), "edit.undo"));
  // Turning the first page by 90 degrees is the only step in the history. Undo becomes possible
  // and redo does not, as nothing has been undone yet.
  ASSERT_TRUE(app.engine().apply(view.id, engine::RotatePages{{0}, 90}).ok());
  EXPECT_TRUE(commands.enabled(app.ctx(), "edit.undo"));
  EXPECT_FALSE(commands.enabled(app.ctx(), "edit.redo"));
  // Undoing that single step swaps the two answers: nothing is left to undo, and the rotation can
  // be redone.
  ASSERT_TRUE(app.engine().undo(view.id).ok());
  EXPECT_FALSE(commands.enabled(app.ctx(), "edit.undo"));
  EXPECT_TRUE(commands.enabled(app.ctx(), "edit.redo"));
}

}  // namespace
}  // namespace vl::desktop
