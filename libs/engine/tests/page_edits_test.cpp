// Page, bookmark, page-label, document-information and initial-view edits
// through the engine: labels, scopes and permissions, what each does to the
// session's view, their refusals, undo, and the saved files as peers read
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "organize/pages.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using organize::boxes::BoxChange;
using organize::boxes::BoxKind;
using organize::labels::LabelStyle;
using test::text;

using test::numbered_pages;
using test::open;
using test::Opened;
using test::source_pages;
using Pages = std::vector<std::uint64_t>;

// The view's outline as "title@page" lines, two spaces per level.
std::string outline_text(const std::vector<render::inspect::OutlineItem>& items, std::size_t depth = 0) {
  std::string out;
  for (const auto& item : items) {
    out += std::string(depth * 2, ' ') + item.title + "@" +
           (item.destination ? std::to_string(item.destination->page) : std::string("-")) + "\n";
    out += outline_text(item.children, depth + 1);
  }
  return out;
}

// Opens on the second page, two columns, with the title shown.
organize::view::InitialView two_columns_from_page_two() {
  organize::view::InitialView view;
  view.page = 1;
  view.display_title = true;
  view.page_layout = organize::view::PageLayout::TwoColumnLeft;
  return view;
}

std::string labels_text(const Document& session) {
  std::string out;
  for (const auto& page : session.view().pages) out += (out.empty() ? "" : ",") + page.label;
  return out;
}

TEST(PageEdits, LabelsScopesAndPermissions) {
  struct Row {
    Edit edit;
    const char* label;
    EditScope scope;
    const char* action;  // what a document that allows nothing refuses
  };
  const char* const pages = "page changes";
  const char* const document = "changes to the document";
  const Row rows[] = {
      // Counted labels: one element as written, any other count with "s".
      {RotatePages{{0}, 90}, "Rotate page", EditScope::Document, pages},
      {RotatePages{{0, 1, 2}, 90}, "Rotate pages", EditScope::Document, pages},
      {RotatePages{{}, 90}, "Rotate pages", EditScope::Document, pages},
      {DeletePages{{4}}, "Delete page", EditScope::Document, pages},
      {MovePages{{1, 2}, 0}, "Move pages", EditScope::Document, pages},
      {InsertBlankPage{0, 612, 792}, "Insert blank page", EditScope::Document, pages},
      {DuplicatePages{{0}}, "Duplicate page", EditScope::Document, pages},
      {DuplicatePages{{0, 2}}, "Duplicate pages", EditScope::Document, pages},
      {ReplacePages{{1}, "b.pdf", {0}, nullptr}, "Replace page", EditScope::Document, pages},
      // The source's name as it stands.
      {InsertPagesFrom{"Scan 2.pdf", std::nullopt, nullptr, 0}, "Insert pages from Scan 2.pdf", EditScope::Document,
       pages},
      // The crop tool counts its pages; other box changes don't.
      {SetPageBoxes{BoxKind::CropBox, BoxChange::Rect{0, 0, 9, 9}, {0, 1}, true}, "Crop pages", EditScope::Document,
       pages},
      {SetPageBoxes{BoxKind::TrimBox, BoxChange::Remove{}, {0}, false}, "Set page boxes", EditScope::Document, pages},
      // The key as it stands, and the lighter Info refresh.
      {SetInfo{"Title", "x"}, "Change Title", EditScope::Info, document},
      {AddBookmark{{}, "Intro", 0, 0}, "Add bookmark", EditScope::Document, pages},
      {RenameBookmark{{0}, "x"}, "Rename bookmark", EditScope::Document, pages},
      {DeleteBookmark{{0}}, "Delete bookmark", EditScope::Document, pages},
      {MoveBookmark{{0}, {1}, 0}, "Move bookmark", EditScope::Document, pages},
      {SetBookmarkPage{{0}, 1}, "Set bookmark destination", EditScope::Document, pages},
      {BookmarksFromStructure{}, "New bookmarks from structure", EditScope::Document, pages},
      {NumberPages{"A-", 0, 1, 1, LabelStyle::Decimal}, "Number pages", EditScope::Document, pages},
      {SetInitialView{}, "Change initial view", EditScope::Document, document},
      // A batch shares its edits' scope only when they all have it.
      {Batch{"Properties", {SetInfo{"Title", "t"}, SetInfo{"Author", "a"}}}, "Properties", EditScope::Info, document},
      {Batch{"Mixed", {SetInfo{"Title", "t"}, RotatePages{{0}, 90}}}, "Mixed", EditScope::Document, document},
  };
  const crypt::Permissions none{0xFFFFF0C0u, false};
  const crypt::Permissions assemble{0xFFFFF0C0u | (1u << 10), false};  // bit 11 alone
  const crypt::Permissions modify{0xFFFFF0C0u | (1u << 3), false};     // bit 4 allows both kinds
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.edit.label(), row.label);
    EXPECT_EQ(row.edit.scope(), row.scope);
    EXPECT_EQ(row.edit.password_change(), std::nullopt);
    const auto refused = row.edit.required_permission(none);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), EngineError(EngineError::NotPermitted{row.action}));
    EXPECT_EQ(row.edit.required_permission(assemble).ok(), row.action == pages);
    EXPECT_TRUE(row.edit.required_permission(modify).ok());
  }
}

// Each edit applied to the three drawn pages, with what the refreshed view
// shows afterwards.
TEST(PageEdits, EachEditChangesTheView) {
  struct Row {
    const char* what;
    Edit edit;
    std::function<void(const Document&)> check;
  };
  const Row rows[] = {
      {"rotate", RotatePages{{0, 2}, -90},
       [](const Document& s) {
         EXPECT_EQ(s.view().pages[0].rotation, 270);
         EXPECT_EQ(s.view().pages[1].rotation, 0);
         EXPECT_EQ(s.view().pages[2].width, 792);
       }},
      {"delete", DeletePages{{0, 2}}, [](const Document& s) { EXPECT_EQ(s.view().pages.size(), 1u); }},
      {"insert blank", InsertBlankPage{1, 200, 100},
       [](const Document& s) {
         ASSERT_EQ(s.view().pages.size(), 4u);
         EXPECT_EQ(s.view().pages[1].width, 200);
         EXPECT_EQ(s.view().pages[1].height, 100);
       }},
      {"duplicate", DuplicatePages{{1, 0}},
       [](const Document& s) {
         EXPECT_EQ(source_pages(s), (Pages{512, 512, 512, 512, 512}));
       }},
      // Every page of the source, in its order, from page 1 on.
      {"insert all from", InsertPagesFrom{"b.pdf", std::nullopt, numbered_pages(2), 1},
       [](const Document& s) {
         EXPECT_EQ(source_pages(s), (Pages{512, 0, 1, 512, 512}));
       }},
      // Chosen pages, repeated, past the end: last.
      {"insert chosen from", InsertPagesFrom{"b.pdf", Pages{1, 1}, numbered_pages(2), 9},
       [](const Document& s) {
         EXPECT_EQ(source_pages(s), (Pages{512, 512, 512, 1, 1}));
       }},
      {"replace", ReplacePages{{2, 0}, "b.pdf", {0, 1}, numbered_pages(2)},
       [](const Document& s) {
         EXPECT_EQ(source_pages(s), (Pages{1, 512, 0}));
       }},
      {"crop", SetPageBoxes{BoxKind::CropBox, BoxChange::Margins{10, 20, 30, 40}, {1}, true},
       [](const Document& s) {
         EXPECT_EQ(s.view().pages[1].width, 612 - 40);
         EXPECT_EQ(s.view().pages[1].height, 792 - 60);
         EXPECT_EQ(s.view().pages[0].width, 612);
         EXPECT_EQ(s.page_boxes().value()[1].crop, (cos::Rect{10, 20, 582, 752}));
       }},
      {"title", SetInfo{"Title", "  Annual report "},
       [](const Document& s) {
         EXPECT_EQ(s.view().title, "Annual report");  // stored trimmed
         EXPECT_EQ(s.info_entry("Title"), "Annual report");
       }},
      {"author", SetInfo{"Author", "Ada"}, [](const Document& s) { EXPECT_EQ(s.view().author, "Ada"); }},
      {"empty value", SetInfo{"Title", " "}, [](const Document& s) { EXPECT_EQ(s.view().title, std::nullopt); }},
      {"bookmark", AddBookmark{{}, "Results", 0, 2},
       [](const Document& s) { EXPECT_EQ(outline_text(s.view().outline), "Results@2\n"); }},
      {"labels", NumberPages{"", 0, 1, 1, LabelStyle::LowerRoman},
       [](const Document& s) { EXPECT_EQ(labels_text(s), "i,ii,3"); }},
      {"initial view", SetInitialView{two_columns_from_page_two()},
       [](const Document& s) {
         const organize::view::InitialView view = s.initial_view().value();
         EXPECT_EQ(view.page, 1u);
         EXPECT_EQ(view.page_layout, organize::view::PageLayout::TwoColumnLeft);
         EXPECT_EQ(s.display_title(), "Quarterly report");  // the title is shown now
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Opened o;
    open(o, test::drawn_pdf());
    ASSERT_EQ(o.apply(row.edit), "ok");
    EXPECT_TRUE(o.session().changed());
    EXPECT_EQ(o.session().revision(), 1u);
    EXPECT_EQ(o.session().undo_label(), row.edit.label());
    row.check(o.session());
    // Undo brings the opened state back, byte for byte.
    ASSERT_EQ(text(o.engine.undo(o.id)), row.edit.label());
    EXPECT_EQ(o.session().view().pages.size(), 3u);
    EXPECT_EQ(*o.engine.save_incremental_bytes(o.id).value(), *o.bytes);
  }
}

TEST(PageEdits, RefusalsLeaveTheSessionAlone) {
  struct Row {
    Edit edit;
    std::string message;
  };
  Opened protector;
  open(protector, numbered_pages(1));
  ASSERT_EQ(protector.apply(test::protect("pw")), "ok");
  const FileBytes locked = protector.engine.save_incremental_bytes(protector.id).value();
  const Row rows[] = {
      // A second file that can't be used, named in the message.
      {InsertPagesFrom{"locked.pdf", std::nullopt, locked, 0}, "couldn't use locked.pdf: it is password-protected"},
      {ReplacePages{{0}, "notes.pdf", {0}, test::bytes_of("not a pdf")},
       "couldn't use notes.pdf: not a PDF file (no %PDF- header)"},
      // Pages the source or the document lacks; counts that differ.
      {InsertPagesFrom{"b.pdf", Pages{2}, numbered_pages(2), 0}, "page 3 does not exist"},
      {ReplacePages{{0, 1}, "b.pdf", {0}, numbered_pages(2)}, "1 pages can't replace 2"},
      {DuplicatePages{{5}}, "page 6 does not exist"},
      // Angles other than quarter turns.
      {RotatePages{{0}, 45}, "rotation must be a multiple of 90 degrees"},
      // A page past the end, named as users count.
      {RotatePages{{3}, 90}, "page 4 does not exist"},
      // A place past the end is a missing page too, never the end.
      {MovePages{{0}, 4}, "page 5 does not exist"},
      {MovePages{{0}, 199}, "page 200 does not exist"},
      {InsertBlankPage{4, 612, 792}, "page 5 does not exist"},
      {InsertBlankPage{18446744073709551614u, 612, 792}, "page 18446744073709551615 does not exist"},
      // No page may remain.
      {DeletePages{{0, 1, 2}}, "a document must keep at least one page"},
      {SetPageBoxes{BoxKind::MediaBox, BoxChange::Remove{}, {0}, false}, "the media box can't be removed"},
      {SetPageBoxes{BoxKind::CropBox, BoxChange::Margins{-1, 0, 0, 0}, {0}, true}, "margins must be zero or more"},
      {SetPageBoxes{BoxKind::CropBox, BoxChange::Rect{0, 0, std::nan(""), 9}, {0}, true},
       "the rectangle is not a number"},
      // Bookmark paths that name nothing, and blank titles.
      {RenameBookmark{{0}, "x"}, "there is no bookmark at [0]"},
      {AddBookmark{{2, 1}, "x", 0, 0}, "there is no bookmark at [2, 1]"},
      {AddBookmark{{}, "  ", 0, 0}, "the title must not be empty"},
      // Label ranges past the end or backwards, and an over-long prefix.
      {NumberPages{"", 0, 3, 1, LabelStyle::Decimal}, "page 4 does not exist"},
      {NumberPages{"", 2, 1, 1, LabelStyle::Decimal}, "page 3 does not exist"},
      {NumberPages{std::string(1025, 'p'), 0, 0, 1, LabelStyle::Decimal}, "a prefix exceeds 1024 UTF-8 bytes"},
      // The second edit of a batch fails: the first is not kept either.
      {Batch{"Two", {SetInfo{"Title", "kept?"}, RotatePages{{0}, 10}}}, "rotation must be a multiple of 90 degrees"},
  };
  Opened o;
  open(o, test::drawn_pdf());
  for (const Row& row : rows) {
    EXPECT_EQ(o.apply(row.edit), row.message);
    EXPECT_EQ(o.session().revision(), 0u);
    EXPECT_FALSE(o.session().changed());
    EXPECT_EQ(o.session().undo_label(), std::nullopt);
  }
  EXPECT_EQ(o.session().view().title, "Quarterly report");
  EXPECT_EQ(o.session().view().pages.size(), 3u);
  // The longest prefix allowed (a number after it would make the label too long).
  EXPECT_EQ(o.apply(NumberPages{std::string(1024, 'p'), 0, 0, 1, LabelStyle::Decimal}),
            "Page labels could not be processed: a label exceeds 1024 UTF-8 bytes");
  EXPECT_EQ(o.apply(NumberPages{std::string(1024, 'p'), 0, 0, 1, LabelStyle::None}), "ok");
}

TEST(PageEdits, BookmarksThroughTheirPaths) {
  Opened o;
  open(o, test::drawn_pdf());
  ASSERT_EQ(o.apply(AddBookmark{{}, "Intro", 0, 0}), "ok");
  ASSERT_EQ(o.apply(AddBookmark{{}, "Results", 1, 2}), "ok");
  ASSERT_EQ(o.apply(AddBookmark{{1}, "Table", 0, 1}), "ok");
  EXPECT_EQ(outline_text(o.session().view().outline), "Intro@0\nResults@2\n  Table@1\n");
  ASSERT_EQ(o.apply(MoveBookmark{{1, 0}, {0}, 0}), "ok");
  ASSERT_EQ(o.apply(RenameBookmark{{0, 0}, "Figures"}), "ok");
  ASSERT_EQ(o.apply(SetBookmarkPage{{1}, 1}), "ok");
  EXPECT_EQ(outline_text(o.session().view().outline), "Intro@0\n  Figures@1\nResults@1\n");
  EXPECT_EQ(o.apply(MoveBookmark{{0}, {0, 0}, 0}), "a bookmark cannot be moved inside itself");
  ASSERT_EQ(o.apply(DeleteBookmark{{0}}), "ok");  // with its child
  EXPECT_EQ(outline_text(o.session().view().outline), "Results@1\n");
  EXPECT_EQ(text(o.engine.undo(o.id)), "Delete bookmark");
  EXPECT_EQ(outline_text(o.session().view().outline), "Intro@0\n  Figures@1\nResults@1\n");
}

// The drawn pages tagged with an H1 on the first page and an H2 on the
// second, titled by their /ActualText.
FileBytes tagged_pdf() {
  cos::Document doc = cos::Document::load(test::drawn_pdf()).value();
  const std::vector<organize::PageEntry> pages = organize::read_pages(doc).value();
  auto heading = [&](const char* type, const char* title, std::size_t page) {
    cos::Dictionary element;
    element.set("S", cos::Object::name(type));
    element.set("Pg", cos::Object(pages[page].id));
    element.set("ActualText", cos::Object::from_string(cos::PdfString::from_text(title)));
    return cos::Object(doc.add_object(cos::Object::from_dictionary(std::move(element))).value());
  };
  cos::Dictionary root;
  root.set("Type", cos::Object::name("StructTreeRoot"));
  root.set("K", cos::Object(cos::Object::Array{heading("H1", "Chapter", 0), heading("H2", "Section", 1)}));
  const cos::ObjectId root_id = doc.add_object(cos::Object::from_dictionary(std::move(root))).value();
  const cos::ObjectId catalog = doc.trailer().get_reference("Root").value();
  EXPECT_TRUE(doc.update_dictionary(catalog.number, catalog.generation,
                                    [&](cos::Dictionary& d) { d.set("StructTreeRoot", cos::Object(root_id)); })
                  .ok());
  return std::make_shared<const base::ReadOnlyBytes>(doc.save_incremental(cos::SaveOptions::defaults()).value().bytes);
}

TEST(PageEdits, BookmarksFromTaggedHeadings) {
  Opened o;
  open(o, tagged_pdf());
  ASSERT_EQ(o.apply(AddBookmark{{}, "Kept", 0, 2}), "ok");
  ASSERT_EQ(o.apply(BookmarksFromStructure{}), "ok");
  EXPECT_EQ(outline_text(o.session().view().outline), "Untitled@-\n  Chapter@0\n    Section@1\nKept@2\n");
  EXPECT_EQ(text(o.engine.undo(o.id)), "New bookmarks from structure");
  EXPECT_EQ(outline_text(o.session().view().outline), "Kept@2\n");
  // An untagged document has nothing to make them from.
  Opened untagged;
  open(untagged, test::drawn_pdf());
  EXPECT_EQ(untagged.apply(BookmarksFromStructure{}), "this document has no tagged headings to make bookmarks from");
}

TEST(PageEdits, OnlyDeletingPagesRewritesTheWholeFile) {
  struct Row {
    Edit edit;
    bool full_rewrite;
  };
  const Row rows[] = {
      {DeletePages{{1}}, true},
      {MovePages{{2}, 0}, false},
      {DuplicatePages{{0}}, false},
      {ReplacePages{{1}, "b.pdf", {1}, numbered_pages(2)}, false},
      {InsertPagesFrom{"b.pdf", std::nullopt, numbered_pages(2), 1}, false},
      // A batch holding a deletion.
      {Batch{"b", {RotatePages{{0}, 90}, DeletePages{{0}}}}, true},
      {Batch{"b", {}}, false},
  };
  testkit::ScratchDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit.label());
    Opened o;
    open(o, test::drawn_pdf());
    ASSERT_EQ(o.apply(row.edit), "ok");
    const FileBytes saved = o.engine.save_incremental_bytes(o.id).value();
    const bool keeps_prefix =
        saved->size() >= o.bytes->size() && std::equal(o.bytes->begin(), o.bytes->end(), saved->begin());
    EXPECT_EQ(keeps_prefix, !row.full_rewrite);
    if (testkit::tool_available("qpdf")) {
      ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", *saved));
      EXPECT_EQ(testkit::run_tool({"qpdf", "--check", (dir / "saved.pdf").string()}).exit_code, 0);
    }
  }
}

// Several edits saved incrementally and in full: qpdf finds both clean, and
// pdfinfo counts the pages and reads the title the edits left.
TEST(PageEdits, SavedFilesReadBackInPeers) {
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no qpdf or pdfinfo";
  Opened o;
  open(o, test::drawn_pdf());
  const Edit edits[] = {
      InsertBlankPage{3, 300, 300},
      RotatePages{{1}, 180},
      MovePages{{3}, 0},
      SetInfo{"Title", "Edited"},
      AddBookmark{{}, "Blank", 0, 0},
      NumberPages{"A-", 1, 3, 5, LabelStyle::Decimal},
      SetInitialView{two_columns_from_page_two()},
  };
  for (const Edit& edit : edits) ASSERT_EQ(o.apply(edit), "ok") << edit.label();
  testkit::ScratchDir dir;
  struct Saved {
    const char* name;
    FileBytes bytes;
  };
  const Saved files[] = {{"incremental.pdf", o.engine.save_incremental_bytes(o.id).value()},
                         {"full.pdf", o.engine.save_full_bytes(o.id).value()}};
  for (const Saved& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = (dir / file.name).string();
    ASSERT_TRUE(testkit::write_file(path, *file.bytes));
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", path}).exit_code, 0);
    const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", path});
    EXPECT_NE(info.out.find("Pages:           4\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Title:           Edited\n"), std::string::npos) << info.out;
    // Reopened, the session sees what the edits made.
    Opened reopened;
    open(reopened, file.bytes);
    EXPECT_EQ(labels_text(reopened.session()), "1,A-5,A-6,A-7");
    EXPECT_EQ(reopened.session().view().pages[0].width, 300);
    EXPECT_EQ(reopened.session().view().pages[2].rotation, 180);
    EXPECT_EQ(outline_text(reopened.session().view().outline), "Blank@0\n");
  }
}

}  // namespace
}  // namespace vl::engine
