// Files chosen for inserting or dropped on the organise grid: where their
// pages go, and that an answer for a document closed, replaced or changed
// meanwhile is dropped. Inserted pages are told apart from the document's
// own by their rotation.
#include <gtest/gtest.h>

#include <functional>

#include "app_window_fixture.hpp"
#include "desktop/file_choice.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/requests/pages.hpp"
#include "dialogs/replace_pages/replace_pages_dialog.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Three tests below compare a notice with this whole text, so a change to the app's wording has to
// be made here too.
constexpr const char* kChanged = "The document changed while you were choosing a file, so nothing was changed.";

// Pages and gaps count from 0, so gap n lies before page n and gap `count` is the end. Without a
// position the start is one past the largest acted-on page, whatever their order: {0, 3, 1} gives
// 3 + 1 = 4. The result never passes `count`, and adding one to the largest number must not wrap
// round to 0.
TEST(InsertStart, PositionThenAfterTheActedOnPagesWithinTheDocument) {
  struct Case {
    std::optional<std::uint64_t> position;
    std::vector<std::uint64_t> acted;
    std::uint64_t count;
    std::uint64_t start;
  };
  const Case cases[] = {
      {std::nullopt, {2}, 5, 3},           // after the current page
      {std::nullopt, {0, 3, 1}, 5, 4},     // after the last picked page
      {std::nullopt, {4}, 5, 5},           // after the last page: the end
      {std::nullopt, {}, 5, 0},            // nothing to follow: the start
      {1, {3}, 5, 1},                      // the position wins
      {0, {3}, 5, 0},                      // before the first page
      {9, {3}, 5, 5},                      // past the end is the end
      {UINT64_MAX, {}, 5, 5},              // the end of a drop without a gap
      {std::nullopt, {UINT64_MAX}, 5, 5},  // no overflow
  };
  for (const Case& c : cases) {
    // The message spells out a missing position, as an empty optional has no number to print.
    EXPECT_EQ(insert_start(c.position, c.acted, c.count), c.start)
        << (c.position ? std::to_string(*c.position) : "none") << " of " << c.count;
  }
}

// The two sides are not treated alike: a missing stamp matches any active document and even none,
// while a stamp that is there fails once no document is active. The second number may itself be
// absent, and two absent ones count as equal.
TEST(DocStamps, OnlyTheSameDocumentUnchangedHolds) {
  const DocStamp stamp{3, 7};
  struct Case {
    std::optional<DocStamp> stamp;
    std::optional<DocStamp> active;
    bool same;
  };
  const Case cases[] = {
      {stamp, DocStamp{3, 7}, true},
      {stamp, DocStamp{3, 8}, false},  // edited since
      {stamp, DocStamp{4, 7}, false},  // another tab
      {stamp, std::nullopt, false},    // closed, no tab left
      {DocStamp{3, std::nullopt}, DocStamp{3, std::nullopt}, true},
      {std::nullopt, std::nullopt, true},  // no stamp: always used
      {std::nullopt, DocStamp{1, 1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(same_document(c.stamp, c.active), c.same);
}

// Pages count from 1 here. The last start that fits is the file's pages less the run's length plus
// one, and at least 1: seven pages and a run of three give 7 - 3 + 1 = 5, while two pages and a
// run of three would give 0 and are held to 1. The run is valid only if the file has enough pages
// for it.
TEST(ReplaceRuns, HeldToTheDocumentAndToTheFile) {
  struct Case {
    const char* what;
    dialogs::ReplaceState state;
    std::uint64_t page_count;
    // What is expected after the call: the first three are read back from the state, which the
    // call corrects in place, the rest from what it returns.
    std::uint64_t from, to, start, count, last_start;
    bool valid;
  };
  // Takes the numbers as a user might have typed them, out of range or backwards included; fields
  // not set here keep their defaults.
  auto state = [](std::uint64_t from, std::uint64_t to, std::uint64_t start, std::uint64_t source) {
    dialogs::ReplaceState s;
    s.from = from;
    s.to = to;
    s.source_start = start;
    s.source_pages = source;
    return s;
  };
  const Case cases[] = {
      {"three pages from a file of two", state(3, 5, 1, 2), 10, 3, 5, 1, 3, 1, false},
      {"a file of seven for three", state(3, 5, 1, 7), 10, 3, 5, 1, 3, 5, true},
      {"its start held to the last that fits", state(3, 5, 9, 7), 10, 3, 5, 5, 3, 5, true},
      {"a wider run pulls the start back", state(1, 4, 5, 7), 10, 1, 4, 4, 4, 4, true},
      {"past the end and backwards", state(8, 12, 0, 7), 5, 5, 5, 1, 1, 7, true},
      {"an empty document counts one page", state(2, 3, 1, 1), 0, 1, 1, 1, 1, 1, true},
  };
  // Each case is copied, since holding the runs writes to its state and the table is const. In the
  // case past the end, 8 to 12 of five pages becomes 5 to 5, and the start 0 is raised to 1.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    const dialogs::ReplaceRuns runs = dialogs::hold_replace_runs(c.state, c.page_count);
    EXPECT_EQ(c.state.from, c.from);
    EXPECT_EQ(c.state.to, c.to);
    EXPECT_EQ(c.state.source_start, c.start);
    EXPECT_EQ(runs.count, c.count);
    EXPECT_EQ(runs.last_start, c.last_start);
    EXPECT_EQ(runs.valid, c.valid);
  }
}

// Every test starts with a five-page document shown on the organise grid and a two-page file on
// disk. The document's pages have rotation 0 and the file's 90, so a list of rotations shows both
// how many pages went in and where.
class InsertFiles : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    open("five.pdf", 5);
    ASSERT_TRUE(testkit::write_file(two_, *testkit::pdf(testkit::document("", 2, "/Rotate 90"))));
  }
  void open(const std::string& name, int pages) {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, name, std::nullopt, testkit::pdf(testkit::document("", pages)), std::nullopt).ok());
    // The command is a switch: run again on a document whose grid is shown, it hides the grid. A
    // document just opened starts without it, so one run shows it.
    ASSERT_TRUE(app_.run_command("page.organize").ok());
    settle();
  }
  // The tab is an index into the open documents and must exist. The reference is good only while
  // that document stays open.
  const engine::Document& document(std::size_t tab = 0) { return *app_.engine().document(app_.documents()[tab].id); }
  // The rotation of every page: 90 marks an inserted one.
  std::vector<std::uint16_t> rotations(std::size_t tab = 0) {
    // Read from the engine and not from the screen, so a test can check the pages straight after
    // an answer, before the window has settled.
    std::vector<std::uint16_t> found;
    for (const auto& page : document(tab).view().pages) found.push_back(page.rotation);
    return found;
  }
  std::set<std::uint64_t> selected(std::size_t tab = 0) { return organise_of(app_.documents()[tab]).selected_pages; }
  // A point at half the height of a page of the first tab, `across` going from 0 at its left edge
  // to 1 at its right. The page must be on screen; otherwise the test is marked failed and goes on
  // with the corner point.
  std::array<float, 2> on_page(std::uint64_t page, float across) {
    for (const PageOnScreen& shown : app_.documents()[0].pages_on_screen) {
      if (shown.page == page) {
        return {shown.rect[0] + (shown.rect[2] - shown.rect[0]) * across, (shown.rect[1] + shown.rect[3]) / 2};
      }
    }
    ADD_FAILURE() << "page " << page << " is not on screen";
    return {0, 0};
  }
  // Clicks the first enabled button whose label matches exactly, and leaves the loop at once, as
  // handling the click may change the tree being walked.
  void choose(std::string_view label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Button" && node.label == label && !node.disabled) {
        return send({shell::WidgetAction{shell::WidgetActionKind::Click, id}});
      }
    }
    ADD_FAILURE() << "no enabled button " << label;
  }

  testkit::ScratchDir scratch_;
  // Built from the scratch folder, so it has to be declared after it: members are initialised in
  // the order of their declaration.
  const fs::path two_ = scratch_ / "two.pdf";
};

TEST_F(InsertFiles, ChosenFilesGoAfterThePickedPagesOrAtTheGapsButton) {
  // The toolbar's command with page 3 picked: after page 3.
  organise_of(*app_.active_view()).selected_pages = {2};
  choose("Insert pages from a file\u2026");
  ASSERT_EQ(test::file_request(app_), FilePurpose::Insert);
  // The toolbar sets no position, which is what lets the picked page decide: page index 2 gives
  // the start 3.
  EXPECT_EQ(organise_of(*app_.active_view()).insert_position, std::nullopt);
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_, two_});
  // The same file chosen twice goes in twice, the second copy after the first: two pages at 3 and
  // 4, then two at 5 and 6.
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 0, 0, 90, 90, 90, 90, 0, 0}));
  EXPECT_EQ(selected(), (std::set<std::uint64_t>{3, 4, 5, 6})) << "the inserted pages are picked";
  EXPECT_FALSE(app_.notice()) << app_.notice()->text;

  // Each file is one undo step.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  // The first undo takes back only the second file, from nine pages to seven; the next brings back
  // the five.
  EXPECT_EQ(rotations().size(), 7u);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  ASSERT_EQ(rotations().size(), 5u);

  // The insert buttons between the thumbnails: before page 2, and at the end.
  settle();
  choose("Insert a file before page 2");
  ASSERT_EQ(test::file_request(app_), FilePurpose::Insert);
  // The label counts pages from 1 and the position from 0, so "before page 2" is gap 1.
  EXPECT_EQ(organise_of(*app_.active_view()).insert_position, 1u);
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 90, 90, 0, 0, 0, 0}));
  settle();
  choose("Insert a file at the end");
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 90, 90, 0, 0, 0, 0, 90, 90}));
  EXPECT_EQ(selected(), (std::set<std::uint64_t>{7, 8}));
}

TEST_F(InsertFiles, CancelAndFilesThatCannotBeUsedChangeNothing) {
  choose("Insert pages from a file\u2026");
  // An empty list of paths is how the picker reports a cancel; it ends the request as a choice
  // would.
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {});
  EXPECT_FALSE(test::file_request(app_));
  EXPECT_EQ(rotations().size(), 5u);

  // One unreadable file drops the whole choice.
  choose("Insert pages from a file\u2026");
  // The readable file comes first on purpose: were files inserted as they are read, its two pages
  // would be in before the second one fails.
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_, scratch_ / "gone.pdf"});
  EXPECT_EQ(rotations().size(), 5u);
  ASSERT_TRUE(app_.notice());
  // Only the start is compared, as the reason after the colon depends on the system.
  EXPECT_EQ(app_.notice()->text.rfind("Couldn't read gone.pdf: ", 0), 0u) << app_.notice()->text;

  // A file that is no PDF, image or text is skipped; the others go in.
  ASSERT_TRUE(testkit::write_file(scratch_ / "notes.doc", base::as_bytes("not a document")));
  choose("Insert pages from a file\u2026");
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {scratch_ / "notes.doc", two_});
  EXPECT_EQ(rotations().size(), 7u);
  ASSERT_TRUE(app_.notice());
  EXPECT_NE(app_.notice()->text.find("notes.doc"), std::string::npos) << app_.notice()->text;
}

TEST_F(InsertFiles, AnAnswerForADocumentChangedClosedOrLeftIsDropped) {
  // Each case does something between the question and its answer. `told` follows from `inserted`
  // unless a case sets it: a dropped answer is normally explained by a notice, and the two cases
  // that close the document turn that off.
  struct Case {
    const char* what;
    std::function<void(App&)> meanwhile;
    bool inserted;
    // An answer for a document that is gone has nobody left to tell.
    bool told = !inserted;
  };
  const Case cases[] = {
      {"nothing", [](App&) {}, true},
      {"an edit", [](App& app) { ASSERT_TRUE(app.run_command("page.rotate").ok()); }, false},
      {"an edit undone",
       [](App& app) {
         // The undo brings the pages back as they were, yet the answer is still dropped: what
         // counts is that the document was changed at all, not whether its pages differ now.
         ASSERT_TRUE(app.run_command("page.rotate").ok());
         ASSERT_TRUE(app.run_command("edit.undo").ok());
       },
       false},
      {"another tab",
       [](App& app) {
         // The new tab becomes the active one. The first document is still open and unchanged, but
         // the answer goes neither to it nor to the new one.
         ASSERT_TRUE(
             test::open_pdf_bytes(app, "other.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt)
                 .ok());
       },
       false},
      {"closed", [](App& app) { test::close_document_at(app, 0); }, false, false},
      {"closed and another opened in its place",
       [](App& app) {
         // The newcomer has the same name, page count and tab index, so only the document's id can
         // tell it from the one that was closed.
         test::close_document_at(app, 0);
         ASSERT_TRUE(
             test::open_pdf_bytes(app, "five.pdf", std::nullopt, testkit::pdf(testkit::document("", 5)), std::nullopt)
                 .ok());
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (!app_.documents().empty()) test::close_document_at(app_, 0);
    open("five.pdf", 5);
    // Kept by id, since after a case has run index 0 may hold another document or none.
    const engine::DocumentId id = app_.documents()[0].id;
    // Puts an empty notice in place of the one from the previous case. Where nobody is to be told,
    // the check at the end then finds this empty text still there.
    app_.ctx().notices().show("");
    choose("Insert pages from a file\u2026");
    ASSERT_EQ(test::file_request(app_), FilePurpose::Insert);
    c.meanwhile(app_);
    app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
    std::uint64_t inserted = 0;
    for (const DocView& view : app_.documents()) {
      if (const engine::Document* doc = app_.engine().document(view.id)) {
        // Stays 0 when the document was closed, as the loop then never meets its id.
        if (view.id == id) inserted = doc->view().pages.size() - 5;
        if (view.id != id) {
          EXPECT_EQ(doc->view().pages.size(), 5u) << "nothing goes into another document";
        }
      }
    }
    EXPECT_EQ(inserted, c.inserted ? 2u : 0u);
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, c.told ? kChanged : "");
  }
}

TEST_F(InsertFiles, WithoutADocumentTheCommandAsksForOne) {
  test::close_document_at(app_, 0);
  // Called directly, as with no document open there is no grid whose button could be clicked.
  OpenSaveWorkflow::pick_files_to_insert(app_.ctx(), std::nullopt);
  EXPECT_FALSE(test::file_request(app_));
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Open a document first");
}

// The half of the page under the pointer picks the gap: page index 2 at 0.2 gives gap 2, page
// index 3 at 0.8 gives gap 4.
TEST_F(InsertFiles, DroppedFilesGoIntoTheGapUnderThePointer) {
  // Left half of page 3: before it; right half of page 4: after it.
  struct Case {
    std::uint64_t page;
    float across;
    std::vector<std::uint16_t> rotations;
  };
  const Case cases[] = {
      {2, 0.2f, {0, 0, 90, 90, 0, 0, 0}},
      {3, 0.8f, {0, 0, 0, 0, 90, 90, 0}},
      {0, 0.1f, {90, 90, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Looked up anew for every case, because the insert and its undo lay the grid out again.
    const auto [x, y] = on_page(c.page, c.across);
    // The drop carries only paths, so the pointer has to be moved first for the drop to have a
    // place. With a gap under it the pages go in at once, without the clock being moved on.
    send({shell::PointerMoved{x, y}, shell::FilesDropped{{two_.string()}}});
    EXPECT_EQ(rotations(), c.rotations) << "page " << c.page << " at " << c.across;
    EXPECT_EQ(app_.documents().size(), 1u) << "no tab opens";
    ASSERT_TRUE(app_.run_command("edit.undo").ok());
    settle();
  }
}

// The second file's pages are turned by 180, so the order of the two files can be seen as well as
// their place.
TEST_F(InsertFiles, DroppedFilesAwayFromTheGridGoToTheEndAfterASecond) {
  const fs::path three = scratch_ / "three.pdf";
  ASSERT_TRUE(testkit::write_file(three, *testkit::pdf(testkit::document("", 3, "/Rotate 180"))));
  // Over the toolbar, not the grid: no gap is under the pointer.
  send({shell::PointerMoved{4, 4}, shell::FilesDropped{{two_.string(), three.string()}}});
  EXPECT_EQ(rotations().size(), 5u) << "waits for the grid";
  // The wait runs on the harness's clock, so the test moves it on by hand and then lets the window
  // act on it.
  shell_.advance(1.0);
  settle();
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 0, 0, 0, 0, 90, 90, 180, 180, 180}));
  EXPECT_EQ(selected(), (std::set<std::uint64_t>{5, 6, 7, 8, 9}));
}

TEST_F(InsertFiles, ADropIsCancelledWhenItsDocumentStopsBeingTheTarget) {
  send({shell::PointerMoved{4, 4}, shell::FilesDropped{{two_.string()}}});
  // Opened while the drop is still waiting, which makes it the active tab. When the second is over
  // the files go into neither document, and the notice says why.
  open("other.pdf", 3);  // another tab within the second
  shell_.advance(1.0);
  settle();
  EXPECT_EQ(rotations(0).size(), 5u);
  EXPECT_EQ(rotations(1).size(), 3u);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, kChanged);
}

// Three reasons for opening tabs are tried in turn on one growing row of tabs, so each expected
// count and index builds on the part before.
TEST_F(InsertFiles, WhereThePagesCannotTakeThemDroppedFilesOpenAsTabs) {
  // The pages shown, not the grid.
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();
  ASSERT_FALSE(organise_of(app_.documents()[0]).shown);
  send({shell::FilesDropped{{two_.string()}}});
  ASSERT_EQ(app_.documents().size(), 2u);
  EXPECT_EQ(rotations(0).size(), 5u);
  EXPECT_EQ(document(1).name(), "two.pdf");

  // The grid behind an open dialog.
  app_.ctx().tabs().activate(0);
  // The dropped file's tab had become active, so the first one is brought back before its grid is
  // switched on again; the split command then opens a dialog over it.
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  ASSERT_TRUE(app_.run_command("page.split").ok());
  settle();
  ASSERT_TRUE(organise_of(app_.documents()[0]).shown && app_.dialog());
  // Another file: two.pdf has its tab already, which a drop of it shows.
  const fs::path copy = scratch_ / "copy.pdf", another = scratch_ / "another.pdf";
  fs::copy_file(two_, copy);
  fs::copy_file(two_, another);
  send({shell::FilesDropped{{copy.string()}}});
  ASSERT_EQ(app_.documents().size(), 3u);
  EXPECT_EQ(rotations(0).size(), 5u);
  // Closes the dialog, so that in the next part only the permissions can be what keeps the file
  // out of the grid.
  ASSERT_TRUE(app_.apply_setting_override("dialog", "none").ok());
  ASSERT_FALSE(app_.dialog());

  // The grid of a document whose permissions forbid page changes.
  VL_SKIP_WITHOUT_CORPUS();
  const auto locked =
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / "pdfium__encrypted.pdf"));
  ASSERT_TRUE(test::open_pdf_bytes(app_, "locked.pdf", std::nullopt, locked, "1234").ok());  // the user's password
  ASSERT_EQ(app_.documents().size(), 4u);
  // Checked before the drop, since a document that allowed page changes would take the file and
  // the part would test nothing.
  ASSERT_FALSE(document(3).can_change_pages());
  ASSERT_TRUE(app_.run_command("page.organize").ok());
  settle();
  ASSERT_TRUE(organise_of(app_.documents()[3]).shown);
  send({shell::FilesDropped{{another.string()}}});
  ASSERT_EQ(app_.documents().size(), 5u);
  EXPECT_EQ(document(3).view().pages.size(), 1u);
  EXPECT_EQ(document(4).name(), "another.pdf");
}

// Replacing pages takes the chosen file's pages into a run of the
// document's, told by their rotation, as one undo step.
using ReplacePagesFlow = InsertFiles;

// The picked indices 1 and 2 count from 0 and the dialog's fields from 1, hence 2 to 3. The dialog
// opens only once a file has been chosen, as it needs that file's page count.
TEST_F(ReplacePagesFlow, TheChosenFilesPagesReplaceThePickedRun) {
  organise_of(*app_.active_view()).selected_pages = {1, 2};
  ASSERT_TRUE(app_.run_command("page.replace").ok());
  ASSERT_EQ(test::file_request(app_), FilePurpose::ReplacePages);
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
  settle();
  ASSERT_TRUE(app_.dialog());
  EXPECT_EQ(app_.dialog()->kind, DialogKind::ReplacePages);
  ASSERT_TRUE(app_.unit<ReplacePagesDialog>().state());
  EXPECT_EQ(app_.unit<ReplacePagesDialog>().state()->from, 2u);
  EXPECT_EQ(app_.unit<ReplacePagesDialog>().state()->to, 3u);
  EXPECT_EQ(app_.unit<ReplacePagesDialog>().state()->source_pages, 2u);
  choose("OK");
  EXPECT_FALSE(app_.dialog());
  // The dialog's state goes with it, so nothing of the chosen file is carried into the next
  // replacement.
  EXPECT_FALSE(app_.unit<ReplacePagesDialog>().state());
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 90, 90, 0, 0}));
  EXPECT_EQ(document().undo_label(), "Replace pages");  // counted: two pages
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{0, 0, 0, 0, 0}));
}

TEST_F(ReplacePagesFlow, ARunLongerThanTheFileCannotBeConfirmed) {
  // The picked pages need not be neighbours: the run reaches from the first to the last, so 0 and
  // 2 also take in the page between them and make three.
  organise_of(*app_.active_view()).selected_pages = {0, 2};
  ASSERT_TRUE(app_.run_command("page.replace").ok());
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
  settle();
  ASSERT_TRUE(app_.unit<ReplacePagesDialog>().state());
  EXPECT_FALSE(button(app_, "OK").has_value());
  // Three pages, 1 to 3, from a file of two.
  EXPECT_EQ(app_.unit<ReplacePagesDialog>().state()->to - app_.unit<ReplacePagesDialog>().state()->from + 1, 3u);
  // Set in the state directly instead of typed; the window has to settle before the button
  // reflects the shorter run, now two pages from a file of two.
  app_.unit<ReplacePagesDialog>().state()->to = 2;
  settle();
  EXPECT_TRUE(button(app_, "OK").has_value());
  choose("OK");
  EXPECT_EQ(rotations(), (std::vector<std::uint16_t>{90, 90, 0, 0, 0}));
}

TEST_F(ReplacePagesFlow, AFileThatCannotBeUsedOrADocumentThatChangedReplacesNothing) {
  ASSERT_TRUE(testkit::write_file(scratch_ / "notes.doc", base::as_bytes("not a document")));
  ASSERT_TRUE(app_.run_command("page.replace").ok());
  // The only chosen file is unusable, so no dialog opens; when inserting, such a file is skipped
  // and the others still go in.
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {scratch_ / "notes.doc"});
  settle();
  EXPECT_FALSE(app_.unit<ReplacePagesDialog>().state());
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text.rfind("Couldn't use notes.doc: ", 0), 0u) << app_.notice()->text;

  // Chosen, then another tab opened before OK.
  ASSERT_TRUE(app_.run_command("page.replace").ok());
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {two_});
  settle();
  ASSERT_TRUE(app_.unit<ReplacePagesDialog>().state());
  open("other.pdf", 3);
  // Confirmed directly, not through the button. The document is checked again at this point, so
  // opening another tab after the dialog came up is enough to stop the replacement in both
  // documents.
  app_.unit<ReplacePagesDialog>().confirmed(app_.ctx());
  EXPECT_EQ(rotations(0), (std::vector<std::uint16_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(rotations(1), (std::vector<std::uint16_t>{0, 0, 0}));
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, kChanged);

  // Without a document the command asks for one.
  while (!app_.documents().empty()) test::close_document_at(app_, 0);
  ReplacePagesDialog::pick_file(app_.ctx());
  EXPECT_FALSE(test::file_request(app_));
  EXPECT_EQ(app_.notice()->text, "Open a document first");
}

}  // namespace
}  // namespace vl::desktop
