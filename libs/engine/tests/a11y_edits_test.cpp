// The accessibility quick fixes and figure edits through the engine: the
// edit each fix builds, each applied and undone as one step, and the
// refusals' texts.
#include <gtest/gtest.h>

#include "engine/a11y_fix.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine {
namespace {

using test::Opened;

// Three pages; the first draws a figure (MCID 0) next to untagged text.
FileBytes tagged_pdf() {
  // The MCID in this content stream must match the /K 0 of object 22, which ties the drawing to
  // the Figure element. The tests name these objects by number: 21 is the Document element and 22
  // the figure.
  const std::string content = "/Figure << /MCID 0 >> BDC 10 10 50 50 re f EMC";
  return testkit::pdf(
      testkit::document("/StructTreeRoot 20 0 R /MarkInfo << /Marked true >>", 3, "/Contents 23 0 R") +
      testkit::obj(20, "<< /Type /StructTreeRoot /K 21 0 R >>") + testkit::obj(21, "<< /S /Document /K [22 0 R] >>") +
      testkit::obj(22, "<< /S /Figure /P 21 0 R /Pg 3 0 R /K 0 >>") +
      testkit::obj(23, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"));
}

// The name matters to the tests, because the title fix falls back on it when the document has no
// title.
void open_named(Opened& o, std::string name) {
  o.bytes = tagged_pdf();
  o.id = o.engine.open(std::move(name), std::nullopt, o.bytes, std::nullopt).value();
}

// Only one rule is checked, yet its result is found at the index of the rule's enum value, not at
// the front of the list.
a11y::Status status_of(const Opened& o, a11y::Rule rule) {
  a11y::CheckOptions options;
  options.rules = {rule};
  return o.session().check_accessibility(options)->results[static_cast<std::size_t>(rule)].status;
}

// Builds the fix without applying it, and gives "ok" or the text of the refusal.
std::string fix_error(const Opened& o, a11y::Rule rule, std::optional<std::string_view> text) {
  const auto fix = a11y_fix_edit(o.session(), rule, text);
  return fix.ok() ? "ok" : fix.error();
}

TEST(A11yEdits, LabelsAndPermissions) {
  // Bit 1u << 5 is the permission to annotate in PDF's permission flags. It must not be enough for
  // either edit, because both change the document's structure and not its comments.
  const crypt::Permissions annotate_only{0xFFFFF0C0u | (1u << 5), false};
  EXPECT_EQ(Edit(SetAltText{"x", 5}).label(), "Set alternate text");
  EXPECT_EQ(Edit(MarkDecorative{5}).label(), "Mark figure as decorative");
  EXPECT_FALSE(Edit(SetAltText{"x", 5}).required_permission(annotate_only).ok());
  EXPECT_FALSE(Edit(MarkDecorative{5}).required_permission(annotate_only).ok());
}

// Applies each fix, undoes it and redoes it. The clock is held so that two saves of the same state
// can be compared byte by byte.
TEST(A11yEdits, QuickFixesMakeTheirRulesPassInOneUndoStep) {
  Opened o;
  o.hold_clock();
  open_named(o, "Report.PDF");
  // A language of blanks only is refused like an absent one.
  EXPECT_EQ(fix_error(o, a11y::Rule::PrimaryLanguage, "   "), "give the document language (for example en-US)");
  EXPECT_EQ(fix_error(o, a11y::Rule::TaggedPdf, std::nullopt), "\"Tagged PDF\" has no automatic fix");

  struct Case {
    a11y::Rule rule;
    std::optional<std::string_view> text;
    std::string label;
  };
  // The cases build on each other: every round ends with a redo, so the next fix starts from a
  // document that has the earlier ones.
  for (const Case& c : {Case{a11y::Rule::PrimaryLanguage, " de-DE ", "Change initial view"},
                        Case{a11y::Rule::Title, std::nullopt, "Set document title"},
                        Case{a11y::Rule::TabOrder, std::nullopt, "Set tab order"}}) {
    auto fix = a11y_fix_edit(o.session(), c.rule, c.text);
    ASSERT_TRUE(fix.ok()) << fix.error();
    EXPECT_EQ(fix->label(), c.label);
    // The tab-order rule looks only at pages with annotations: none here.
    if (c.rule != a11y::Rule::TabOrder) {
      EXPECT_EQ(status_of(o, c.rule), a11y::Status::Failed);
    }
    const FileBytes before = o.engine.save_full_bytes(o.id).value();
    ASSERT_EQ(o.apply(std::move(fix).value()), "ok");
    EXPECT_EQ(status_of(o, c.rule), a11y::Status::Passed);
    EXPECT_NE(*o.engine.save_full_bytes(o.id).value(), *before);
    EXPECT_EQ(test::text(o.engine.undo(o.id)), c.label);
    // Every edit of the fix is undone: the document is as it was.
    EXPECT_EQ(*o.engine.save_full_bytes(o.id).value(), *before);
    if (c.rule != a11y::Rule::TabOrder) {
      EXPECT_EQ(status_of(o, c.rule), a11y::Status::Failed);
    }
    // Puts the fix back, because the checks after the loop read the language and the title it set.
    ASSERT_TRUE(o.engine.redo(o.id).ok());
  }
  // The language was given as " de-DE ", so this also shows that the text is trimmed. The title
  // comes from "Report.PDF" with its ending cut off, whatever its case.
  EXPECT_EQ(o.session().initial_view()->language, "de-DE");
  EXPECT_EQ(o.session().info_entry("Title"), "Report");
  // The fix can be built again although the order is already set. It lists every page by its index
  // from 0, including pages without annotations.
  const auto tab_fix = a11y_fix_edit(o.session(), a11y::Rule::TabOrder, std::nullopt);
  const auto* tabs = std::get_if<SetTabOrder>(&tab_fix->value());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->pages, (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_EQ(tabs->order, forms::TabOrder::Structure);
}

// Pins where the title comes from: the given text, trimmed, goes first, then the title stored in
// the document, then the file name without its ending.
TEST(A11yEdits, TitleFixPrefersTheGivenTextThenTheStoredTitle) {
  Opened o;
  open_named(o, "Plain.pdf");
  const auto title_of = [&](std::optional<std::string_view> text) {
    const auto fix = a11y_fix_edit(o.session(), a11y::Rule::Title, text);
    // The title fix is a batch whose first edit sets the title entry; std::get throws, and so
    // fails the test, if that shape changes.
    const auto& batch = std::get<Batch>(fix->value());
    return std::get<SetInfo>(batch.edits.front().value()).value;
  };
  EXPECT_EQ(title_of(std::nullopt), "Plain");
  EXPECT_EQ(title_of("  Annual  "), "Annual");
  ASSERT_EQ(o.apply(SetInfo{"Title", "Stored"}), "ok");
  EXPECT_EQ(title_of(std::nullopt), "Stored");
}

TEST(A11yEdits, FiguresGetAlternateTextOrBecomeDecorative) {
  Opened o;
  o.hold_clock();
  open_named(o, "a.pdf");
  ASSERT_EQ(o.session().figure_elements().size(), 1u);
  EXPECT_EQ(status_of(o, a11y::Rule::FiguresAltText), a11y::Status::Failed);
  ASSERT_EQ(o.apply(SetAltText{" A square ", 22}), "ok");
  EXPECT_EQ(o.session().figure_elements()[0].alt, "A square");
  EXPECT_EQ(status_of(o, a11y::Rule::FiguresAltText), a11y::Status::Passed);
  // An empty text removes the alternate text altogether: the figure then has none, rather than an
  // empty one.
  ASSERT_EQ(o.apply(SetAltText{"", 22}), "ok");
  EXPECT_EQ(o.session().figure_elements()[0].alt, std::nullopt);
  // Object 21 exists but is the Document element, while 999 does not exist. Both get the same
  // refusal.
  EXPECT_EQ(o.apply(SetAltText{"x", 21}), "object 21 is not a figure");
  EXPECT_EQ(o.apply(MarkDecorative{999}), "object 999 is not a figure");

  const FileBytes before = o.engine.save_full_bytes(o.id).value();
  ASSERT_EQ(o.apply(MarkDecorative{22}), "ok");
  EXPECT_TRUE(o.session().figure_elements().empty());
  // Once the figure is gone from the structure, its drawing must not be left as untagged content,
  // or this rule would fail.
  EXPECT_EQ(status_of(o, a11y::Rule::TaggedContent), a11y::Status::Passed);
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Mark figure as decorative");
  EXPECT_EQ(o.session().figure_elements().size(), 1u);
  EXPECT_EQ(*o.engine.save_full_bytes(o.id).value(), *before);

  // Without a structure tree the refusal speaks of the missing tags and not of the object number.
  Opened untagged;
  test::open(untagged, test::one_page_pdf());
  EXPECT_EQ(untagged.apply(MarkDecorative{1}), "the document has no tags");
}

}  // namespace
}  // namespace vl::engine
