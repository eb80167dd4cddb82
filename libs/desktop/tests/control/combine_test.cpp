// The combine list's edits and check, the state it reports of each entry,
// adding files and combining them; engine-made PDFs and qpdf as the
// oracle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "control_test_support.hpp"
#include "desktop/control/methods.hpp"
#include "desktop/core/app.hpp"
#include "desktop/models/combine_edits.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using combine_ui::CombineItem;
using combine_ui::CombineState;

// A fresh PDF in its own shared buffer on each call. Tests that need two entries over the same
// bytes pass on an entry's data instead.
engine::FileBytes pages_pdf(std::size_t pages) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(pages));
}

// An entry for tests of the list rules alone: it has no file data, and its key is left for append
// to assign. It can't be combined into a real document.
CombineItem item(std::string name, std::uint64_t page_count, std::string pages = "") {
  CombineItem made;
  made.name = std::move(name);
  made.page_count = page_count;
  made.pages = std::move(pages);
  return made;
}

// Selection is held by key, not by place, so the indices are turned into keys once the entries are
// appended. Each index must be below the number of names, as nothing checks it here.
CombineState state_of(std::initializer_list<std::string> names, std::set<std::size_t> selected) {
  CombineState state;
  for (const std::string& name : names) combine_ui::append(state, item(name, 1));
  for (const std::size_t index : selected) state.selected.insert(state.items[index].key);
  return state;
}

std::vector<std::string> names(const CombineState& state) {
  std::vector<std::string> found;
  for (const CombineItem& entry : state.items) found.push_back(entry.name);
  return found;
}

// One frame drawn, and the upkeep after it.
void draw_frame(shell::TestShell& shell, App& app) {
  // The repaint is requested first so that pumping until idle has a frame to draw.
  shell.request_repaint();
  shell.pump_until_idle(app);
}

// Page text counts from 1 and the result from 0, and the written order is kept: "4, 1" gives 3
// then 0. Blank text stands for the whole file.
TEST(CombineList, PageTextGivesPagesOrSaysWhy) {
  struct Case {
    std::string text;
    std::vector<std::uint64_t> pages;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", {0, 1, 2, 3}, ""},
      {"   ", {0, 1, 2, 3}, ""},
      {"2-3", {1, 2}, ""},
      {"4, 1", {3, 0}, ""},
      {"5", {}, "page 5 is out of range (1\u20134)"},
      {"abc", {}, "\"abc\" is not a page number or label"},
  };
  for (const Case& c : cases) {
    const auto pages = item("a.pdf", 4, c.text).page_list();
    // An empty error marks a row whose text must parse.
    if (c.error.empty()) {
      ASSERT_TRUE(pages.ok()) << c.text << ": " << pages.error();
      EXPECT_EQ(pages.value(), c.pages) << c.text;
      // The count has to agree with the list: "2-3" gives two pages, blank text all four.
      EXPECT_EQ(item("a.pdf", 4, c.text).selected_page_count().value(), c.pages.size());
    } else {
      ASSERT_FALSE(pages.ok()) << c.text;
      EXPECT_EQ(pages.error(), c.error) << c.text;
    }
  }
  // Blank text means all pages, which for a file with none is an empty choice. That is reported as
  // an error, not returned as an empty list.
  EXPECT_EQ(item("empty.pdf", 0).page_list().error(), "No pages selected");
}

// The last two rows hold the same two faulty entries in opposite order, so the message shows that
// the list is checked from the top and stops at the first fault.
TEST(CombineList, CombineWaitsForTwoUsableEntriesAndNamesTheFirstFault) {
  CombineItem locked = item("locked.pdf", 3);
  locked.problem = "it is password-protected";
  struct Case {
    std::vector<CombineItem> items;
    std::optional<std::string> problem;
  };
  const std::vector<Case> cases = {
      {{}, "Add at least two files"},
      {{item("a.pdf", 2)}, "Add at least two files"},
      {{item("a.pdf", 2), item("b.pdf", 3)}, std::nullopt},
      {{item("a.pdf", 2, "9"), locked}, "Check the pages of a.pdf: page 9 is out of range (1\u20132)"},
      {{locked, item("a.pdf", 2, "9")}, "locked.pdf can't be combined: it is password-protected"},
  };
  for (const Case& c : cases) EXPECT_EQ(combine_ui::combine_problem(c.items), c.problem) << c.items.size();
}

// With a and c selected, moving up leaves a at the top while c passes b, giving a, c, b, d. With c
// and d selected, moving down does nothing: d is at the end and c may not pass another selected
// entry.
TEST(CombineList, SelectedEntriesMoveAsABlockOnlyPastUnselectedOnes) {
  struct Case {
    std::set<std::size_t> selected;
    bool up;
    bool moved;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {{0, 2}, true, true, {"a", "c", "b", "d"}},   {{0}, true, false, {"a", "b", "c", "d"}},
      {{2, 3}, false, false, {"a", "b", "c", "d"}}, {{1, 2}, false, true, {"a", "d", "b", "c"}},
      {{1, 2}, true, true, {"b", "c", "a", "d"}},
  };
  for (const Case& c : cases) {
    CombineState state = state_of({"a", "b", "c", "d"}, c.selected);
    // The toolbar's button is enabled exactly when the move would happen.
    EXPECT_EQ(combine_ui::can_move_selected(state, c.up), c.moved);
    // The move comes after the question because it changes the answer: once b and c have moved
    // down to the end, they can't move down again.
    EXPECT_EQ(combine_ui::move_selected(state, c.up), c.moved);
    EXPECT_EQ(names(state), c.order);
  }
}

// Removing b and c frees index 1, d slides into it and becomes the selection, so a second removal
// acts on d without another click.
TEST(CombineList, RemovingPicksTheEntryThatTakesTheFirstRemovedPlace) {
  CombineState state = state_of({"a", "b", "c", "d"}, {1, 2});
  combine_ui::remove_selected(state);
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "d"}));
  // The comparison is by key, so it holds for d itself and not just for whatever stands at index
  // 1.
  EXPECT_EQ(state.selected, std::set<std::uint64_t>{state.items[1].key});
  // The last entry, focused and removed: the new last one takes its place.
  combine_ui::remove_selected(state);
  EXPECT_EQ(names(state), (std::vector<std::string>{"a"}));
  // Index 1 no longer exists once d is gone, so focus and anchor fall back to a, the new last
  // entry.
  EXPECT_EQ(state.focus, state.items[0].key);
  EXPECT_EQ(state.anchor, state.items[0].key);
  // With a removed there is nothing to fall back to, so selection and focus must end up empty, not
  // pointing at a key that is gone.
  combine_ui::remove_selected(state);
  EXPECT_TRUE(state.items.empty());
  EXPECT_TRUE(state.selected.empty());
  EXPECT_FALSE(state.focus);
  // Keys are not handed out again while the list lives.
  combine_ui::append(state, item("e", 1));
  // The four names used up four keys, so the next is 4 even though the list is empty. Starting
  // again at 0 could make a stale key match a new entry.
  EXPECT_EQ(state.items[0].key, 4u);
  EXPECT_EQ(state.items[0].file_id, 4u);
}

// Every row of the view starts inside the centre, right of the tool
// panel, where its title starts.
TEST(CombineView, EveryRowStartsInTheCentre) {
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.add(app.ctx(), {{"three.pdf", pages_pdf(3)}, {"five.pdf", pages_pdf(5)}});
  draw_frame(shell, app);
  // The title's left edge is the measure for the other rows. It is read from the tree of the frame
  // just drawn, and stays unset if the title has no rectangle.
  std::optional<float> left;
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == "Label" && node.label == "Combine files" && node.rect) left = (*node.rect)[0];
  }
  ASSERT_TRUE(left);
  EXPECT_GT(*left, 100.0f) << "the title is not right of the tool panel";
  for (const std::string label : {"Add files…", "Move up", "Move down", "Remove", "Combine", "three.pdf", "five.pdf"}) {
    SCOPED_TRACE(label);
    std::optional<std::array<float, 4>> rect;
    // Nodes are matched by label alone, whatever their role; if several share a label, the last
    // one found is measured.
    for (const auto& [id, node] : app.tree().nodes) {
      if (node.label == label && node.rect) rect = node.rect;
    }
    ASSERT_TRUE(rect);
    EXPECT_GE((*rect)[0], *left);
  }
}

// The view's buttons go through the list's messages, so edit.undo and
// edit.redo (as the channel, menus and keys run them) step through them
// while the view shows, and are the document's again once a tab is.
class CombineUndo : public test::ControlFixture {};

// Two edits are made through the buttons, undone one by one, and one is redone. A document is then
// opened to show that the same commands switch to its history.
TEST_F(CombineUndo, EditUndoAndRedoStepThroughTheListWhileTheViewShows) {
  CombineFilesView& view = app_.unit<CombineFilesView>();
  view.add(app_.ctx(), {{"one.pdf", pages_pdf(1)}, {"two.pdf", pages_pdf(2)}, {"three.pdf", pages_pdf(3)}});
  draw_frame(shell_, app_);
  // Adding files leaves nothing to undo. The channel refuses the disabled command by its id, while
  // running it directly gives the reason.
  EXPECT_EQ(error("ui.command", {{"id", "edit.undo"}}), "edit.undo is disabled right now");
  EXPECT_EQ(app_.run_command("edit.undo").error(), "Nothing to undo");

  // The click on the row selects it, and Move up then acts on that selection.
  ok("ui.click", {{"label", "three.pdf"}});
  ok("ui.click", {{"label", "Move up"}});
  ASSERT_EQ(names(view.list()), (std::vector<std::string>{"one.pdf", "three.pdf", "two.pdf"}));
  // This button belongs to the row and names its file.
  ok("ui.click", {{"label", "Remove three.pdf"}});
  ASSERT_EQ(names(view.list()), (std::vector<std::string>{"one.pdf", "two.pdf"}));

  // Undo goes backwards through the edits: the removal first, which brings three.pdf back to the
  // middle, then the move.
  EXPECT_EQ(ok("ui.command", {{"id", "edit.undo"}}), (control::Json{{"ran", "edit.undo"}}));
  EXPECT_EQ(names(view.list()), (std::vector<std::string>{"one.pdf", "three.pdf", "two.pdf"}));
  ok("ui.command", {{"id", "edit.undo"}});
  EXPECT_EQ(names(view.list()), (std::vector<std::string>{"one.pdf", "two.pdf", "three.pdf"}));
  EXPECT_EQ(error("ui.command", {{"id", "edit.undo"}}), "edit.undo is disabled right now");
  // Only the move is redone, so the list now has a step to undo as well as one to redo.
  ok("ui.command", {{"id", "edit.redo"}});
  EXPECT_EQ(names(view.list()), (std::vector<std::string>{"one.pdf", "three.pdf", "two.pdf"}));

  // With a document active the history is the document's, which has none.
  ASSERT_TRUE(test::open_pdf_bytes(app_, "doc.pdf", std::nullopt, pages_pdf(2), std::nullopt).ok());
  shell_.pump_until_idle(app_);
  ASSERT_FALSE(view.showing(app_.ctx()));
  // The list still holds the redone move, so "Nothing to undo" can only be the answer of the
  // document's empty history.
  EXPECT_EQ(app_.run_command("edit.undo").error(), "Nothing to undo");
  EXPECT_EQ(names(view.list()), (std::vector<std::string>{"one.pdf", "three.pdf", "two.pdf"}));
}

// Sorting twice by the same key leaves the names descending. Digits compare as numbers and case is
// ignored, so file3 goes between file10 and file2, and File1 goes last.
TEST(CombineAdding, FilesAddedToASortedListTakeTheirPlacesInTheSort) {
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.add(app.ctx(), {{"file10.pdf", pages_pdf(1)}, {"file2.pdf", pages_pdf(2)}});
  combine_ui::apply_message(view.list(), combine_ui::msg::Sort{combine_ui::SortKey::Name});
  combine_ui::apply_message(view.list(), combine_ui::msg::Sort{combine_ui::SortKey::Name});
  view.add(app.ctx(), {{"File1.pdf", pages_pdf(1)}, {"file3.pdf", pages_pdf(1)}});
  EXPECT_EQ(names(view.list()), (std::vector<std::string>{"file10.pdf", "file3.pdf", "file2.pdf", "File1.pdf"}));
  // Unsorted by a move: added files go to the end.
  combine_ui::apply_message(view.list(), combine_ui::msg::Click{0, {}});
  // The move acts on the selection, so the click on entry 0 has to come before it.
  combine_ui::apply_message(view.list(), combine_ui::msg::MoveDown{});
  view.add(app.ctx(), {{"a.pdf", pages_pdf(1)}});
  EXPECT_EQ(names(view.list()).back(), "a.pdf");
}

// The report is rebuilt from the list, so the test edits entries directly and checks the status at
// each index after a frame.
TEST(CombineUpkeep, TheStateReportsWhatEachEntrysCheckReadInListOrder) {
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.add(app.ctx(), {{"three.pdf", pages_pdf(3)}, {"five.pdf", pages_pdf(5)}, {"two.pdf", pages_pdf(2)}});
  EXPECT_TRUE(view.showing(app.ctx()));
  ASSERT_EQ(view.list().items.size(), 3u);
  // The page count is known as soon as the file is added, before a frame is drawn.
  EXPECT_EQ(view.list().items[1].page_count, 5u);
  view.list().items[1].pages = "2-4";
  // The first number is the file's own page count, the second how many of them the page text
  // picks: "2-4" of five pages gives 5 and 3.
  const auto loaded = [](std::uint64_t pages, std::uint64_t selected) {
    return control::Json{{"state", "loaded"}, {"pages", pages}, {"selected_pages", selected}};
  };
  // A frame is drawn before each reading, so the report reflects edits made since the last one.
  const auto reported = [&] {
    draw_frame(shell, app);
    return control::state_json(app)["combine"]["thumbnails"];
  };
  EXPECT_EQ(reported(), control::Json::array({loaded(3, 3), loaded(5, 3), loaded(2, 2)}));

  // Reordered: the report follows the list.
  combine_ui::click(view.list(), 2);
  // The selected two.pdf passes five.pdf, so from here on index 1 is two.pdf and index 2 is
  // five.pdf, which keeps its page text.
  ASSERT_TRUE(combine_ui::move_selected(view.list(), true));
  EXPECT_EQ(reported(), control::Json::array({loaded(3, 3), loaded(2, 2), loaded(5, 3)}));

  // Pages that don't parse: null until they do.
  view.list().items[2].pages = "7-";
  // The entry is null, not failed: failed is for a problem with the file, while unfinished page
  // text can still be corrected.
  EXPECT_EQ(reported()[2], nullptr);
  view.list().items[2].pages = "5";
  EXPECT_EQ(reported()[2], loaded(5, 1));

  // A file that opens but may not be taken apart says why.
  view.list().items[1].problem = "Its security settings don't allow copying pages";
  EXPECT_EQ(reported()[1],
            (control::Json{{"state", "failed"}, {"error", "Its security settings don't allow copying pages"}}));
  // The problem is cleared so that the last report can expect two.pdf as loaded again.
  view.list().items[1].problem.reset();

  // Removed entries are gone from the report; the rest keep their status.
  combine_ui::click(view.list(), 0);
  // Index 0 is three.pdf. The other two move up one place, with their page texts and counts
  // unchanged.
  combine_ui::remove_selected(view.list());
  EXPECT_EQ(reported(), control::Json::array({loaded(2, 2), loaded(5, 1)}));
}

TEST(CombineUpkeep, ExpandedAndPreviewFollowTheListAndLeavingHomeClosesThePreview) {
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.add(app.ctx(), {{"one.pdf", pages_pdf(1)}, {"four.pdf", pages_pdf(4)}, {"six.pdf", pages_pdf(6)}});
  CombineState& state = view.list();
  // A one-page entry has no pages to show, however it is marked.
  for (const CombineItem& entry : state.items) state.expanded.insert(entry.key);
  // The set of expanded keys holds all three entries, but the view answers with list indices and
  // leaves out those with a single page.
  EXPECT_EQ(view.expanded(), (std::vector<std::size_t>{1, 2}));
  state.items[2].pages = "3";
  // What counts is the pages chosen, not those in the file: "3" picks one of six pages, so the
  // entry drops out although its key is still marked.
  EXPECT_EQ(view.expanded(), (std::vector<std::size_t>{1}));

  const auto preview = [&] { return control::state_json(app)["combine"]["preview"]; };
  EXPECT_EQ(preview(), nullptr);
  // The preview is held as a key, like the selection, and the report looks the entry up by it.
  state.preview = state.items[1].key;
  draw_frame(shell, app);
  // The state report: in list order, entries whose pages don't parse as null.
  state.items[2].pages = "x";
  draw_frame(shell, app);
  const control::Json loaded1{{"state", "loaded"}, {"pages", 1}, {"selected_pages", 1}};
  const control::Json loaded4{{"state", "loaded"}, {"pages", 4}, {"selected_pages", 4}};
  const control::Json reported = control::state_json(app)["combine"];
  EXPECT_EQ(reported["showing"], true);
  EXPECT_EQ(reported["thumbnails"], control::Json::array({loaded1, loaded4, nullptr}));
  // Index 2 is missing because its text "x" gives no pages, so it has nothing to expand.
  EXPECT_EQ(reported["expanded"], control::Json::array({1}));
  EXPECT_EQ(reported["preview"], (control::Json{{"name", "four.pdf"}, {"status", loaded4}}));
  // The file's entry shows the text as typed and still gives all six pages. Bad page text is not a
  // problem with the file, so problem stays null.
  EXPECT_EQ(reported["files"][2], (control::Json{{"name", "six.pdf"},
                                                 {"pages", "x"},
                                                 {"page_count", 6},
                                                 {"lock", "open"},
                                                 {"notes", control::Json::array()},
                                                 {"duplicate", false},
                                                 {"problem", nullptr}}));

  // The report must cope with a key that matches nothing and answer null.
  state.preview = 99;  // no such entry
  EXPECT_EQ(preview(), nullptr);
  // A valid preview is put back so that there is one to close when the tab shows.
  state.preview = state.items[1].key;

  // A document tab shows: the preview closes, the list stays.
  ASSERT_TRUE(test::open_pdf_bytes(app, "doc.pdf", std::nullopt, pages_pdf(2), std::nullopt).ok());
  ASSERT_TRUE(app.active());
  // The preview is looked at only after a frame, since the upkeep that follows drawing has to run
  // once with the tab showing.
  draw_frame(shell, app);
  EXPECT_FALSE(view.showing(app.ctx()));
  EXPECT_FALSE(view.list().preview);
  EXPECT_EQ(preview(), nullptr);
  EXPECT_EQ(view.list().items.size(), 3u);
}

// One bad file among several doesn't stop the rest: a.pdf and b.pdf join in their given order with
// no gap between them, and the notice names the one left out.
TEST(CombineAdding, FilesThatCantBeUsedAreLeftOutOrMarked) {
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  const auto junk = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec{'n', 'o', 't', ' ', 'p', 'd', 'f'});
  view.add(app.ctx(), {{"a.pdf", pages_pdf(2)}, {"junk.pdf", junk}, {"b.pdf", pages_pdf(3)}});
  ASSERT_EQ(view.list().items.size(), 2u);
  EXPECT_EQ(view.list().items[0].name, "a.pdf");
  EXPECT_EQ(view.list().items[1].name, "b.pdf");
  ASSERT_TRUE(app.notice());
  // Only the start of the notice is compared, as the reason after the colon is not this test's
  // concern.
  EXPECT_TRUE(app.notice()->text.starts_with("Couldn't add junk.pdf: ")) << app.notice()->text;
  EXPECT_TRUE(view.showing(app.ctx()));

  // The same file twice: two entries, two files.
  view.add(app.ctx(), {{"a.pdf", view.list().items[0].data}});
  ASSERT_EQ(view.list().items.size(), 3u);
  // Both entries share one buffer, yet each gets its own file id, so files are not told apart by
  // their bytes.
  EXPECT_NE(view.list().items[2].file_id, view.list().items[0].file_id);
}

// Paths differ from bytes already in memory here: a file that can't be read stops the whole
// choice, so the list stays empty even though a.pdf is fine.
TEST(CombineAdding, OneUnreadableChosenFileAddsNone) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "a.pdf", *pages_pdf(2)));
  fs::create_directory(scratch / "folder.pdf");
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
  // this case would hang if the path were opened and read like an ordinary file.
  ASSERT_EQ(::mkfifo((scratch / "pipe.pdf").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"gone.pdf", "Couldn't read gone.pdf: No such file or directory"},
      {"folder.pdf", "Couldn't read folder.pdf: not a regular file"},
      // A pipe without a writer never holds the window up.
      {"pipe.pdf", "Couldn't read pipe.pdf: not a regular file"},
  };
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  for (const auto& [name, notice] : cases) {
    // The readable file comes first, so an empty list shows that nothing is added before every
    // path has been read.
    view.add_paths(app.ctx(), {(scratch / "a.pdf").string(), (scratch / name).string()});
    EXPECT_TRUE(view.list().items.empty()) << name;
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text, notice);
  }
  // The same file on its own is accepted, so it was its companion that kept it out above.
  view.add_paths(app.ctx(), {(scratch / "a.pdf").string()});
  ASSERT_EQ(view.list().items.size(), 1u);
  EXPECT_EQ(view.list().items[0].page_count, 2u);
}

TEST(CombineAdding, DroppedFilesJoinTheShowingViewAndOpenOtherwise) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "a.pdf", *pages_pdf(2)));
  ASSERT_TRUE(testkit::write_file(scratch / "b.pdf", *pages_pdf(3)));
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  // The command shows the view with an empty list, which is enough for it to take dropped files.
  ASSERT_TRUE(app.run_command("page.combine").ok());
  EXPECT_TRUE(view.showing(app.ctx()));
  shell.send({shell::FilesDropped{{(scratch / "a.pdf").string(), (scratch / "b.pdf").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(view.list().items.size(), 2u);
  EXPECT_TRUE(app.documents().empty());
  EXPECT_EQ(shell.title(), "Combine files \u2014 Vellarin");
  // Opening a document puts a tab in front, so the next drop opens a.pdf as a document, making two
  // with doc.pdf, and the list stays at two entries.
  ASSERT_TRUE(test::open_pdf_bytes(app, "doc.pdf", std::nullopt, pages_pdf(1), std::nullopt).ok());
  shell.send({shell::FilesDropped{{(scratch / "a.pdf").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(view.list().items.size(), 2u);
  EXPECT_EQ(app.documents().size(), 2u);
}

// A path relative to wherever the program runs names no dropped file,
// even one that resolves to a readable PDF.
TEST(CombineAdding, DroppedRelativePathsAreLeftAlone) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "a.pdf", *pages_pdf(2)));
  const std::string relative = fs::relative(scratch / "a.pdf", fs::current_path()).string();
  // These two checks make sure the path is relative and does lead to the file, so being left alone
  // can't be explained by a missing file.
  ASSERT_FALSE(fs::path(relative).is_absolute());
  ASSERT_TRUE(fs::exists(relative));
  shell::TestShell shell;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  ASSERT_TRUE(app.run_command("page.combine").ok());
  // Both paths lead to the same file. If the relative one were taken too, the list would have two
  // entries.
  shell.send({shell::FilesDropped{{relative, (scratch / "a.pdf").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(view.list().items.size(), 1u) << "only the whole path joins the view";
  EXPECT_TRUE(app.documents().empty());
  // With a tab showing, only the whole path opens.
  ASSERT_TRUE(test::open_pdf_bytes(app, "doc.pdf", std::nullopt, pages_pdf(1), std::nullopt).ok());
  shell.send({shell::FilesDropped{{relative, (scratch / "a.pdf").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(view.list().items.size(), 1u);
  // The two are doc.pdf and a single a.pdf; the relative path would have made a third.
  EXPECT_EQ(app.documents().size(), 2u);
}

// The first and third entries contribute three pages each and "2, 4-5" another three, so the
// result must have nine.
TEST(CombineRun, ChosenPagesInListOrderBecomeANewTab) {
  testkit::ScratchDir scratch;
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.add(app.ctx(), {{"three.pdf", pages_pdf(3)}, {"five.pdf", pages_pdf(5)}});
  view.list().items[1].pages = "2, 4-5";
  // The third entry reuses the first one's buffer, so the same file is combined in twice.
  view.add(app.ctx(), {{"three again.pdf", view.list().items[0].data}});
  shell::TestShell shell;
  view.run(app.ctx());
  EXPECT_TRUE(app.documents().empty()) << "the files are combined in the background";
  // The job's result is taken as a frame starts.
  ASSERT_TRUE(app.ctx().jobs().settle(60));
  // The job is finished by now, but its result waits for a frame, so without this one there would
  // be no document yet.
  shell.request_repaint();
  shell.pump_until_idle(app);
  ASSERT_EQ(app.documents().size(), 1u);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Combined 3 files");
  const engine::Document* made = app.engine().document(app.documents()[0].id);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "Combined.pdf");
  // The new tab counts as changed and has no path, since the result exists only in memory until it
  // is saved.
  EXPECT_TRUE(made->changed());
  EXPECT_FALSE(made->path());
  EXPECT_EQ(made->view().pages.size(), 9u);
  // The list is gone with the view.
  EXPECT_TRUE(view.list().items.empty());
  EXPECT_FALSE(view.list().open);
  EXPECT_FALSE(view.showing(app.ctx()));
  const fs::path out = scratch / "combined.pdf";
  // The result is written to a real file because the outside tool below reads from disk.
  OpenSaveWorkflow::save_bytes(app.ctx(), *made->source_bytes(), out);
  EXPECT_EQ(app.notice()->text, "Saved " + out.string());
  // Without qpdf on the machine these checks are skipped, and the test rests on the engine's own
  // page count.
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", out.string()}).out, "9\n");
    const auto checked = testkit::run_tool({"qpdf", "--check", out.string()});
    // qpdf exits with 3 when it has only warnings, so asking for 0 rules those out as well as
    // errors.
    EXPECT_TRUE(checked.exited_with(0)) << checked.describe() << checked.out;
  }
}

// The first two faults are found by the check in run, so their notices are there at once. The
// third passes that check and shows up only in the job.
TEST(CombineRun, AFaultKeepsTheListAndSaysWhy) {
  App app{register_units};
  CombineFilesView& view = app.unit<CombineFilesView>();
  view.add(app.ctx(), {{"three.pdf", pages_pdf(3)}});
  view.run(app.ctx());
  EXPECT_EQ(app.notice()->text, "Add at least two files");
  view.add(app.ctx(), {{"two.pdf", pages_pdf(2)}});
  view.list().items[1].pages = "x";
  view.run(app.ctx());
  EXPECT_EQ(app.notice()->text, "Check the pages of two.pdf: \"x\" is not a page number or label");
  EXPECT_TRUE(app.documents().empty());
  EXPECT_EQ(view.list().items.size(), 2u);
  EXPECT_TRUE(view.showing(app.ctx()));

  // A file the engine can't read, found only while combining: the job's
  // error is the notice and the list stays as it was.
  view.list().items[1].pages = "";
  // The entry is built by hand because view.add would leave such a file out. Its made-up page
  // count of 1 lets it pass the check before the job starts.
  CombineItem junk = item("junk.pdf", 1);
  junk.data = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec{'n', 'o', 'p', 'e'});
  combine_ui::append(view.list(), std::move(junk));
  shell::TestShell shell;
  view.run(app.ctx());
  ASSERT_TRUE(app.ctx().jobs().settle(60));
  shell.request_repaint();
  shell.pump_until_idle(app);
  ASSERT_TRUE(app.notice());
  // The notice says which file the job failed on; the engine's own reason follows and is not
  // compared.
  EXPECT_TRUE(app.notice()->text.starts_with("Couldn't combine files: couldn't use junk.pdf: ")) << app.notice()->text;
  EXPECT_TRUE(app.documents().empty());
  // The three entries are the two good files and the junk one, all kept so that the user can
  // remove the bad one and try again.
  EXPECT_EQ(view.list().items.size(), 3u);
  EXPECT_TRUE(view.showing(app.ctx()));
  EXPECT_FALSE(app.ctx().jobs().busy("combine")) << "the slot is free again";
}

}  // namespace
}  // namespace vl::desktop
