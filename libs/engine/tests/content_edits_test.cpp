// Headers and footers, watermarks, backgrounds and their removal through
// the engine: labels, scopes and permissions, refusals that record nothing,
// the context's date in the tokens, and the saved file as pdftotext reads
// it.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "fonts/script_faces.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using edit::DecorationKind;
using test::Opened;

// Puts the text in slot 4 of the options and leaves the other slots at their defaults. Pages are
// zero-based indexes, and `update` only has to be given when the edit stands for a change to an
// existing header or footer.
HeaderFooter footer(std::string text, PageList pages, bool update = false) {
  HeaderFooter edit{std::move(pages), {}, update};
  edit.options.texts[4] = std::move(text);
  return edit;
}

// Targets the first page only, so a test that inspects the saved file has to look for the mark
// there.
Watermark watermark(std::string text) {
  Watermark edit;
  edit.pages = {0};
  edit.options.text = std::move(text);
  return edit;
}

// The edits are questioned directly and no document is opened: label, scope and required
// permission follow from the edit's own fields. The third field of HeaderFooter and the last of
// Watermark and Background switch "Add" to "Update", and the two Flatten flags choose between
// comments, form fields and the plain label.
TEST(ContentEdits, LabelsScopesAndPermissions) {
  const struct {
    Edit edit;
    const char* label;
  } rows[] = {
      {footer("x", {0}), "Add header & footer"},
      {footer("x", {0}, true), "Update header & footer"},
      {watermark("x"), "Add watermark"},
      {Watermark{{0}, {}, std::nullopt, true}, "Update watermark"},
      {Background{}, "Add background"},
      {Background{{0}, {}, std::nullopt, true}, "Update background"},
      {RemovePageDecoration{DecorationKind::HeaderFooter}, "Remove header & footer"},
      {RemovePageDecoration{DecorationKind::Watermark}, "Remove watermark"},
      {RemovePageDecoration{DecorationKind::Background}, "Remove background"},
      {AddText{}, "Add text"},
      {AddImage{}, "Add image"},
      {EditAddedItem{}, "Edit content"},
      {ReplaceAddedImage{}, "Replace image"},
      {DeleteAddedItem{}, "Delete content"},
      {Flatten{true, false}, "Flatten comments"},
      {Flatten{false, true}, "Flatten form fields"},
      {Flatten{true, true}, "Flatten"},
      {Flatten{false, false}, "Flatten"},
      {FlattenFillSign{}, "Flatten Fill & Sign"},
  };
  // PDF permission bits count from 1, so `1u << 5` is bit 6 (annotate) and `1u << 3` is bit 4
  // (modify contents). The base value leaves the grantable bits clear, giving 0xFFFFF0E0 here and
  // 0xFFFFF0C8 below; each set therefore grants exactly one right.
  const crypt::Permissions annotate_only{0xFFFFF0C0u | (1u << 5), false};
  const crypt::Permissions modify_only{0xFFFFF0C0u | (1u << 3), false};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.edit.label(), row.label);
    EXPECT_EQ(row.edit.scope(), EditScope::Document);
    EXPECT_TRUE(row.edit.required_permission(modify_only).ok());
    const auto refused = row.edit.required_permission(annotate_only);
    // Stops here if the edit was allowed, because the next check reads the error, which exists
    // only on failure.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(),
              "the document's security settings don't allow changes to the document; open it with the owner password "
              "to make this change");
  }
}

// All rows run against the same two-page document, so one undo at the end can show that none of
// them left a history entry.
TEST(ContentEdits, RefusalsRecordNothing) {
  Opened o;
  test::open(o, test::pages_pdf({"BT ET", "BT ET"}));
  Watermark unfinite = watermark("DRAFT");
  // The text and the page are valid, which leaves the infinite offset as the only ground for
  // refusal.
  unfinite.options.offset_x = std::numeric_limits<double>::infinity();
  const struct {
    Edit edit;
    const char* message;
  } rows[] = {
      {RemovePageDecoration{DecorationKind::Watermark}, "there is nothing to remove"},
      {unfinite, "invalid watermark settings"},
      {footer("x", {2}), "page 2 does not exist"},
      {footer(" ", {0}), "type the header or footer text first"},
  };
  for (const auto& row : rows) EXPECT_EQ(o.apply(row.edit), row.message);
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "nothing to undo");
}

TEST(ContentEdits, AddUndoRemoveAndTheDateOfTheContext) {
  if (!testkit::tool_available("pdftotext")) GTEST_SKIP() << "no pdftotext";
  Opened o;
  // 2024-03-05 12:00 UTC.
  o.engine.set_fixed_clock([] { return std::int64_t{1709640000}; });
  test::open(o, test::pages_pdf({"BT ET", "BT ET", "BT ET"}));
  // The tokens are filled in per page: index 0 of three pages becomes "Page 1 of 3 on 2024-03-05",
  // the date coming from the fixed clock set above.
  ASSERT_EQ(o.apply(footer("Page <<1>> of <<n>> on <<yyyy-mm-dd>>", {0, 1, 2})), "ok");
  // The document already carries a footer, so this shows that removal looks for its own kind of
  // decoration and not for just any.
  ASSERT_EQ(o.apply(RemovePageDecoration{DecorationKind::Watermark}), "there is nothing to remove");
  ASSERT_EQ(o.apply(watermark("DRAFT")), "ok");
  testkit::ScratchDir dir;
  const auto saved = o.engine.save_full_bytes(o.id);
  ASSERT_TRUE(saved.ok());
  ASSERT_TRUE(testkit::write_file(dir / "out.pdf", **saved));
  // The final "-" sends the extracted text to standard output, where the checks below read it.
  const auto read = testkit::run_tool({"pdftotext", "-layout", (dir / "out.pdf").string(), "-"});
  EXPECT_NE(read.out.find("Page 1 of 3 on 2024-03-05"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("Page 3 of 3 on 2024-03-05"), std::string::npos) << read.out;
  if (testkit::tool_available("mutool")) {
    // The watermark's line runs up at 45 degrees (y grows downwards here).
    const auto text = testkit::run_tool({"mutool", "draw", "-F", "stext", "-o", "-", (dir / "out.pdf").string(), "1"});
    // cos 45° and sin 45° are both about 0.7071, hence the two equal magnitudes. The footer's line
    // is horizontal and can't match.
    const std::size_t line = text.out.find("dir=\".70710679 -.70710679\"");
    ASSERT_NE(line, std::string::npos) << text.out;
    // The search starts at the slanted line, so a "D" printed earlier in the output can't satisfy
    // it.
    EXPECT_NE(text.out.find("c=\"D\"", line), std::string::npos);
  }
  ASSERT_EQ(o.apply(RemovePageDecoration{DecorationKind::Watermark}), "ok");
  // Undo returns the label of the edit it takes back, newest first. The refused removal doesn't
  // appear among them, and saving in between has not cleared the history.
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Remove watermark");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add watermark");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add header & footer");
}

TEST(ContentEdits, AddedTextEditAndDelete) {
  Opened o;
  test::open(o, test::pages_pdf({"BT ET", "BT ET"}));
  edit::added::TextItem text;
  text.text = "Hello";
  text.rect = {72, 600, 300, 700};
  // The second argument is the zero-based page, so the text lands on the second page; the edits
  // below address it as page 1, item 0.
  EXPECT_EQ(o.apply(AddText{text, 1}), "ok");
  edit::added::TextItem bigger = text;
  bigger.size = 20;
  EXPECT_EQ(o.apply(EditAddedItem{edit::added::ImageItem::with_image({0, 0, 9, 9}, {1, 0}), 1, 0}),
            "an item can't change between text and image");
  EXPECT_EQ(o.apply(EditAddedItem{bigger, 1, 0}), "ok");
  // This message counts from one: page 0, item 0 is reported as "page 1" and "item 1". The text
  // sits on the other page, so nothing is found here.
  EXPECT_EQ(o.apply(DeleteAddedItem{0, 0}), "page 1 has no added item 1");
  EXPECT_EQ(o.apply(DeleteAddedItem{1, 0}), "ok");
  EXPECT_EQ(o.apply(DeleteAddedItem{1, 0}), "page 2 has no added item 1");
  // Here the message quotes the index as passed: 2 is one past the last index of a two-page
  // document.
  EXPECT_EQ(o.apply(AddText{text, 2}), "page 2 does not exist");
  // Three edits were accepted and four refused; the three undos name only the accepted ones.
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Delete content");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Edit content");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add text");
}

// Arabic added text: its glyph fonts are built with each drawing and the
// edits undo one step at a time.
TEST(ContentEdits, ArabicTextAddedChangedAndUndone) {
  if (fonts::builtin_face() == nullptr) GTEST_SKIP() << "no Arabic face in this build";
  Opened o;
  test::open(o, test::pages_pdf({"BT ET"}));
  edit::added::TextItem text;
  text.text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 abc";
  text.rect = {72, 600, 300, 700};
  EXPECT_EQ(o.apply(AddText{text, 0}), "ok");
  edit::added::TextItem bigger = text;
  bigger.size = 20;
  EXPECT_EQ(o.apply(EditAddedItem{bigger, 0, 0}), "ok");
  edit::added::TextItem greek = text;
  // One undrawable character is enough to refuse the whole edit, although the rest of the text was
  // accepted before.
  greek.text += " \xCE\xB2";
  EXPECT_EQ(o.apply(EditAddedItem{greek, 0, 0}),
            "the standard fonts can't draw \"\xCE\xB2\" (U+03B2); only Western European characters can be added as "
            "text for now");
  // Takes back the size change, the last edit that was accepted; the refused one left no step of
  // its own.
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Edit content");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add text");
  EXPECT_FALSE(o.session().undo_label());
}

TEST(ContentEdits, FlattenNamesWhatStayed) {
  // A square with an appearance of its own, and one that refers to a
  // missing appearance stream.
  cos::Dictionary drawn;
  drawn.set("Type", cos::Object::name("Annot"));
  drawn.set("Subtype", cos::Object::name("Widget"));
  drawn.set("Rect", cos::Object(cos::Object::Array{0.0, 0.0, 10.0, 10.0}));
  Opened o;
  // The widget has a type, a subtype and a rectangle but no appearance entry, so flattening has
  // nothing to draw for it.
  test::open(o, test::pages_pdf({"BT ET"}, "t", {drawn}));
  // Leaving an annotation behind is not a refusal: the edit succeeds, and the warning on the
  // reparsed document is what tells of it.
  EXPECT_EQ(o.apply(Flatten{false, true}), "ok");
  const auto parsed = o.engine.parsed_document(o.id);
  ASSERT_TRUE(parsed.ok());
  const auto warnings = (*parsed)->warnings();
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "1 annotation has no appearance that can be drawn and stayed on the page"),
            warnings.end());
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Flatten form fields");
}

TEST(ContentEdits, FlattenDrawsFieldValuesThatHadNoAppearance) {
  // A text field whose widget carries a value but no appearance: its value
  // is drawn into the page instead of leaving with the widget.
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  Opened o;
  test::open(o, std::make_shared<const base::ReadOnlyBytes>(
                    testkit::read_file(testkit::corpus_dir() / "pdfium__bug_765384.pdf")));
  EXPECT_EQ(o.apply(Flatten{false, true}), "ok");
  const auto saved = o.engine.save_full_bytes(o.id);
  ASSERT_TRUE(saved.ok());
  const cos::Document flat = cos::Document::load(*saved).value();
  std::string drawn;
  // Object 0 heads the free list in a PDF, so numbering starts at 1; the next free number is the
  // exclusive end.
  for (std::uint32_t n = 1; n < flat.next_object_number(); ++n) {
    const cos::Stream* stream = flat.object(n)->as_stream();
    if (stream == nullptr) continue;
    const auto bytes = stream->decoded_content();
    // A stream that can't be decoded is passed over, so an unsupported filter elsewhere in the
    // file doesn't fail the test.
    if (bytes.ok()) drawn += std::string(base::as_chars(*bytes));
  }
  // Tj is the operator that shows a string. Searching all streams finds the value whether it was
  // drawn in the page's content or in a form the page invokes.
  EXPECT_NE(drawn.find("(myfield_2) Tj"), std::string::npos);
}

// Every decoded stream of the document, one after another.
std::string all_streams(const cos::Document& doc) {
  std::string drawn;
  for (std::uint32_t n = 1; n < doc.next_object_number(); ++n) {
    const cos::Stream* stream = doc.object(n)->as_stream();
    if (stream == nullptr) continue;
    const auto bytes = stream->decoded_content();
    if (bytes.ok()) drawn += std::string(base::as_chars(*bytes));
  }
  return drawn;
}

TEST(ContentEdits, FlattenDrawsTheValuesAFormLeavesToTheViewer) {
  // LibreOffice's text widgets have empty appearances and the form asks
  // viewers for new ones: the values shown are what becomes the page's.
  if (!testkit::corpus_available()) GTEST_SKIP() << "no corpus";
  Opened o;
  test::open(o, std::make_shared<const base::ReadOnlyBytes>(
                    testkit::read_file(testkit::corpus_dir() / "pypdf__libreoffice-form.pdf")));
  // The value must be absent from the drawing operators beforehand; otherwise finding it after the
  // edit would not show that flattening drew it.
  EXPECT_EQ(all_streams(cos::Document::load(o.bytes).value()).find("(Alice) Tj"), std::string::npos);
  EXPECT_EQ(o.apply(Flatten{false, true}), "ok");
  const cos::Document flat = cos::Document::load(o.engine.save_full_bytes(o.id).value()).value();
  const std::string drawn = all_streams(flat);
  EXPECT_NE(drawn.find("(Alice) Tj"), std::string::npos);
  EXPECT_NE(drawn.find("(Bob) Tj"), std::string::npos);
}

}  // namespace
}  // namespace vl::engine
