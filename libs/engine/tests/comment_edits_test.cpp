// Comment, mark and link edits applied through the engine: the library's
// work recorded for undo under its label, the session's comment list read
// again, refusals of edits that would change nothing, fresh names for every
// new comment, and files that peers accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "annot/addressing.hpp"
#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "model/page.hpp"
#include "organize/pages.hpp"
#include "render/inspect/open_document.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using test::text;
using K = annot::AnnotKind;

// Holds one engine with one open document. A test builds its own, so the undo label and the
// comment list start fresh. doc() and comments() look the document up again at each call and hand
// out references, so code that needs a value from before an edit copies it first.
struct Session {
  Engine engine;
  DocumentId id = 0;

  // The clock is fixed before anything is edited, so the dates written are the same on each run
  // and can be compared as text.
  explicit Session(FileBytes bytes = test::one_page_pdf()) {
    engine.set_fixed_clock([] { return std::int64_t{1767625620}; });  // 2026-01-05 15:07 UTC
    id = engine.open("a.pdf", std::nullopt, std::move(bytes), std::nullopt).value();
  }
  const Document& doc() const { return *engine.document(id); }
  const std::vector<render::inspect::AnnotationInfo>& comments() const { return doc().view().annotations; }
  // Turns the outcome into a string, so one comparison covers both success ("ok") and the exact
  // wording of a refusal.
  std::string apply(Edit edit) { return text(engine.apply(id, std::move(edit))); }
};

// The last field is the page, counted from 0, so the note goes on the first page. Tests that want
// another page set comment.page on the result. The kind is wrapped once just to ask it for its
// default style.
AddComment note(double x, double y, std::string contents) {
  return AddComment{annot::NewAnnotation{K(K::Note{}).default_style(), std::move(contents), "Ann",
                                         K::Note{annot::NoteIcon::Comment, {x, y}}, 0}};
}

// A version 4 UUID in lower case: the third group starts with 4 and the fourth with 8, 9, a or b.
// The pattern needs no anchors, because regex_match must match the whole string.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

TEST(CommentEdits, ThreadOfANoteThroughTheEngine) {
  Session s;
  ASSERT_EQ(s.apply(note(100, 700, "First")), "ok");
  EXPECT_EQ(s.doc().undo_label(), "Add sticky note");
  ASSERT_EQ(s.comments().size(), 1u);  // its pop-up is no comment
  // A copy, not a reference: the edits below change the list, and the note's name is still needed
  // to check the reply and to find the note after its move.
  const render::inspect::AnnotationInfo first = s.comments()[0];
  EXPECT_EQ(first.contents, "First");
  EXPECT_EQ(first.author, "Ann");
  EXPECT_EQ(first.modified, "2026-01-05 15:07");  // the display form
  ASSERT_TRUE(first.name.has_value());
  EXPECT_TRUE(std::regex_match(*first.name, kUuid)) << *first.name;

  // The pair {0, 0} is the page and the place on that page, both from 0. Places count pop-ups too,
  // although the session's list leaves them out.
  ASSERT_EQ(s.apply(Reply{"Agreed", "Bo", {0, 0}}), "ok");
  ASSERT_EQ(s.apply(SetReviewStatus{"Bo", {0, 0}, annot::ReviewState::Accepted}), "ok");
  EXPECT_EQ(s.doc().undo_label(), "Set status Accepted");
  ASSERT_EQ(s.comments().size(), 3u);
  // A reply is tied to its note by the note's name, not by its place. The status is an entry of
  // its own as well, which makes three: note, reply, status.
  EXPECT_EQ(s.comments()[1].in_reply_to, first.name);
  EXPECT_EQ(s.comments()[2].contents, "Accepted set by Bo");
  EXPECT_EQ(s.comments()[2].state, "Accepted");

  // A locked comment refuses a move; the refusal records nothing.
  ASSERT_EQ(s.apply(LockComment{{0, 0}, true}), "ok");
  EXPECT_TRUE(s.comments()[0].locked);
  EXPECT_EQ(s.apply(MoveComment{{0, 0}, 10, 10}), "the comment is locked");
  EXPECT_EQ(s.doc().undo_label(), "Lock comment");
  // Undo returns the label of the step it took back. That is the lock, since the refused move left
  // no step on top of it, and with the lock gone the same comment can be moved below.
  EXPECT_EQ(text(s.engine.undo(s.id)), "Lock comment");
  EXPECT_FALSE(s.comments()[0].locked);
  ASSERT_EQ(s.apply(MoveComment{{0, 0}, 10, -10}), "ok");
  // Looked up by name, so the check does not depend on the list's order after the move. The
  // iterator is used up before the next edit.
  const auto moved =
      std::find_if(s.comments().begin(), s.comments().end(), [&](const auto& c) { return c.name == first.name; });
  ASSERT_NE(moved, s.comments().end());
  // The note was put at (100, 700) and moved by (10, -10). That point is the icon's upper left
  // corner, with y growing upwards, so x0 becomes 110 and y1 becomes 690.
  EXPECT_EQ(moved->rect.x0, 110);
  EXPECT_EQ(moved->rect.y1, 690);

  // Deleting the note takes its pop-up and its replies along.
  ASSERT_EQ(s.apply(DeleteComment{{0, 0}}), "ok");
  EXPECT_TRUE(s.comments().empty());
  EXPECT_EQ(text(s.engine.undo(s.id)), "Delete comment");
  // One undo brings back the note, its reply and its status together, because the deletion was
  // recorded as a single step.
  EXPECT_EQ(s.comments().size(), 3u);
}

TEST(CommentEdits, LibraryErrorsShownAsTheLibraryWordsThem) {
  Session s;
  // Page indexes in the edits count from 0 but the messages count pages from 1, so page 3 is
  // reported as page 4. Comment places are printed as given, from 0. The rectangle is refused for
  // its width of 0.5.
  const struct {
    Edit edit;
    const char* error;
  } rows[] = {
      {DeleteComment{{0, 4}}, "there is no comment 4 on page 1"},
      {AddComment{annot::NewAnnotation{{}, "", "", K::Rectangle{{0, 0, 0.5, 9}}, 0}}, "invalid rectangle (too small)"},
      {AddComment{annot::NewAnnotation{{}, "", "", K::Note{}, 3}}, "page 4 does not exist"},
      {Erase{{}, {0, 0}, 4}, "there is no comment 0 on page 1"},
      {ReplaceText{{}, {}, {}, "x", "Ann", 0}, "select the text to replace first"},
      {RemoveAllLinks{}, "there are no links to remove"},  // nothing to remove is refused
      {CreateLinks{}, "no web addresses were found"},
  };
  // The rows share one session, which works because a refusal must leave it untouched. An edit
  // that went through by mistake would leave an undo label and fail the later rows too.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    EXPECT_EQ(s.apply(row.edit), row.error);
    EXPECT_EQ(s.doc().undo_label(), std::nullopt);
    EXPECT_FALSE(s.doc().changed());
  }
}

TEST(CommentEdits, EveryNewCommentOfABatchHasItsOwnName) {
  Session s;
  std::vector<Edit> edits;
  // The notes stand 20 points apart, from x = 20 to x = 400, and differ in their text.
  for (int i = 0; i < 20; ++i) edits.push_back(note(20 + 20.0 * i, 400, "n" + std::to_string(i)));
  // The batch brings its own label, which takes the place of the "Add sticky note" a single note
  // would leave.
  ASSERT_EQ(s.apply(Batch{"Add notes", edits}), "ok");
  EXPECT_EQ(s.doc().undo_label(), "Add notes");
  // The set drops duplicates, so a size of 20 at the end proves 20 distinct names. The fixed clock
  // gives the same time for each note, so names made from the time alone would collide here.
  std::set<std::string> names;
  for (const auto& c : s.comments()) {
    ASSERT_TRUE(c.name.has_value());
    EXPECT_TRUE(std::regex_match(*c.name, kUuid)) << *c.name;
    names.insert(*c.name);
  }
  EXPECT_EQ(names.size(), 20u);
}

// Comments of one batch find their pages in one walk of the page tree; a
// page edit between them makes the later ones look their pages up anew.
TEST(CommentEdits, CommentsOfABatchLandOnTheirPagesAroundPageEdits) {
  // The document needs at least three pages, as the first edit aims at page index 2.
  Session s(test::drawn_pdf());
  AddComment on_third = note(100, 700, "third page");
  on_third.comment.page = 2;
  AddComment after_delete = note(120, 700, "third page, second after the delete");
  after_delete.comment.page = 1;
  AddComment on_first = note(140, 700, "first page");
  // The order in the batch decides what an index means. The first note goes to index 2, which
  // becomes 1 once page 0 is deleted. The second is added after the deletion, so its index 1 is
  // that same page, and index 0 is by then the page that used to be second.
  ASSERT_EQ(s.apply(Batch{"Notes", {on_third, DeletePages{{0}}, after_delete, on_first}}), "ok");
  std::map<std::string, std::size_t> pages;
  // Keyed by the text, which works because the three texts differ. A comment too many in the
  // document would show up as an extra entry.
  for (const auto& c : s.comments()) pages[c.contents.value_or("")] = c.page;
  EXPECT_EQ(pages, (std::map<std::string, std::size_t>{
                       {"third page", 1}, {"third page, second after the delete", 1}, {"first page", 0}}));
}

TEST(CommentEdits, CommentsRefreshAgreesWithTheViewReader) {
  // The Comments refresh reads the list with the annotation library; a
  // full reopen reads it with the view's own reader. Both give one list.
  Session s;
  ASSERT_EQ(s.apply(note(100, 700, "Note")), "ok");
  // The markup's quad lists its corners as upper left, upper right, lower left, lower right: a
  // strip 150 points wide and 12 high.
  ASSERT_EQ(s.apply(AddComment{annot::NewAnnotation{
                K(K::TextMarkup{}).default_style(), "Marked", "Cy",
                K::TextMarkup{annot::TextMarkupKind::Squiggly, {{50, 600, 200, 600, 50, 588, 200, 588}}}, 0}}),
            "ok");
  ASSERT_EQ(s.apply(AddComment{annot::NewAnnotation{{}, "Boxed", "", K::TextBox{12, {300, 500, 450, 560}}, 0}}), "ok");
  ASSERT_EQ(s.apply(AddComment{
                annot::NewAnnotation{{}, "", "", K::Mark{annot::FillSignMark::Checkmark, {10, 10, 30, 30}}, 0}}),
            "ok");
  EXPECT_EQ(s.apply(SetCheckmark{"Cy", {0, 1}, true}), "pop-ups can't be marked");  // the note's pop-up
  // The note has place 0 and its pop-up place 1, so the squiggly underline is at 2. The mark adds
  // a reply, which the count at the end includes.
  ASSERT_EQ(s.apply(SetCheckmark{"Cy", {0, 2}, true}), "ok");
  ASSERT_EQ(s.apply(LockComment{{0, 3}, true}), "ok");
  // Opens the session's current bytes, so the checkmark and the lock set just before have to come
  // out the same through both readers.
  auto reopened = render::inspect::open_document(s.doc().source_bytes(), std::nullopt);
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ(s.comments(), reopened->annotations);
  EXPECT_EQ(s.comments().size(), 5u);  // four comments and the checkmark reply
}

TEST(CommentEdits, LinksAddedAndRemovedAndFilesPeersAccept) {
  Session s;
  ASSERT_EQ(s.apply(AddLink{{annot::links::LinkTarget::Uri{"https://example.org"}}, {}, 0, {72, 700, 200, 720}}), "ok");
  EXPECT_EQ(s.doc().undo_label(), "Add link");
  EXPECT_EQ(s.doc().view().links.size(), 1u);
  // One address broken over two lines: two boxes with one target. It gives one link per box, so
  // the count goes from 1 to 3.
  const annot::links::AddressLinks found{{{72, 600, 200, 620}, {72, 580, 120, 600}}, 0, "http://www.example.org"};
  ASSERT_EQ(s.apply(CreateLinks{{found}, {}}), "ok");
  EXPECT_EQ(s.doc().undo_label(), "Create link");
  EXPECT_EQ(s.doc().view().links.size(), 3u);
  // Gives a link a page of this document as its target in place of a web address, so the files
  // saved below hold both sorts of link.
  ASSERT_EQ(
      s.apply(EditLink{std::nullopt, annot::links::LinkTarget{annot::links::LinkTarget::Page{0}}, std::nullopt, 0, 0}),
      "ok");
  ASSERT_EQ(s.apply(note(300, 300, "kept")), "ok");

  // The file checks need qpdf. Without it they are passed over and the rest of the test still
  // runs.
  if (testkit::tool_available("qpdf")) {
    const testkit::ScratchDir dir;
    // Both ways of saving are checked, since an incremental save appends to the old file while a
    // full one writes the file anew.
    testkit::write_file(dir / "incremental.pdf", *s.engine.save_incremental_bytes(s.id).value());
    testkit::write_file(dir / "full.pdf", *s.engine.save_full_bytes(s.id).value());
    for (const char* name : {"incremental.pdf", "full.pdf"}) {
      const testkit::ProcessResult r = testkit::run_tool({"qpdf", "--check", (dir / name).string()});
      EXPECT_TRUE(r.ok()) << name << ": " << r.out << r.err;
    }
  }
  ASSERT_EQ(s.apply(RemoveAllLinks{}), "ok");
  EXPECT_TRUE(s.doc().view().links.empty());
  EXPECT_EQ(s.comments().size(), 1u);  // the note stays
  EXPECT_EQ(s.apply(RemoveAllLinks{}), "there are no links to remove");
}

TEST(PageList, AnEmptyPagesNodeIsNoPageAnywhere) {
  // The tree's first kid is a /Pages node without /Kids.
  cos::Document doc = cos::Document::new_document();
  namespace names = cos::names;
  // Object 1 0 is the root of the new document's page tree: the nodes made here name it as their
  // parent, and its list of kids is replaced below.
  const cos::ObjectId empty =
      doc.add_object(cos::Dictionary::from_iter(
                         {{names::kType, cos::Object::name(names::kPages)}, {names::kParent, cos::ObjectId{1, 0}}}))
          .value();
  // The empty node comes first, so a reader that took it for a page would shift the index of both
  // real pages by one.
  cos::Object::Array kids{cos::Object(empty)};
  for (int i = 0; i < 2; ++i) {
    kids.emplace_back(
        doc.add_object(cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kPage)},
                                                   {names::kParent, cos::ObjectId{1, 0}},
                                                   {names::kMediaBox, cos::Object::Array{0, 0, 200, 200}}}))
            .value());
  }
  (void)doc.update_dictionary(1, 0, [&](cos::Dictionary& d) {
    // /Count gives the number of pages, not of kids: there are three kids but two pages.
    d.set(names::kKids, kids);
    d.set(names::kCount, cos::Object(2));
  });
  // Three readers walk the same tree. Their object ids are compared, not just their counts,
  // because an index taken from one must mean the same page in the others.
  const std::vector<cos::ObjectId> annot_pages = annot::page_ids(doc).value();
  const auto entries = organize::read_pages(doc);
  ASSERT_TRUE(entries.ok());
  std::vector<cos::ObjectId> organize_pages;
  for (const auto& page : *entries) organize_pages.push_back(page.id);
  std::vector<cos::ObjectId> model_pages;
  for (const auto& page : model::pages(doc)) model_pages.push_back(page.id);
  EXPECT_EQ(annot_pages.size(), 2u);
  EXPECT_EQ(annot_pages, organize_pages);
  EXPECT_EQ(annot_pages, model_pages);
  EXPECT_EQ(organize::page_count(doc).value(), 2u);

  // A comment for the first page lands on the first real page, and the
  // view of the saved file lists it there.
  Engine engine;
  const DocumentId id =
      engine
          .open_bytes("tree.pdf",
                      std::make_shared<const base::ReadOnlyBytes>(doc.save(cos::SaveOptions::defaults()).value().bytes))
          .value();
  ASSERT_EQ(engine.document(id)->view().pages.size(), 2u);
  ASSERT_EQ(text(engine.apply(id, note(10, 190, "first"))), "ok");
  // The page's own annotation array holds the pop-up as an entry, hence two here, while the view's
  // list starts with the note itself.
  const cos::Document& edited = engine.document(id)->parsed()->document;
  EXPECT_EQ(annot::page_annots(edited, model::pages(edited)[0].id).size(), 2u);  // the note and its pop-up
  EXPECT_EQ(engine.document(id)->view().annotations.at(0).page, 0u);
}

}  // namespace
}  // namespace vl::engine
