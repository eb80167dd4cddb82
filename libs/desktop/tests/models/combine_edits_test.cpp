// The combine list's messages: selection, entry and page moves with the
// splits and joins they make, removal, sorting and the undo history.
#include "desktop/models/combine_edits.hpp"

#include <gtest/gtest.h>

namespace vl::desktop::combine_ui {
namespace {

// An empty page text stands for the whole file in its own order, so the defaults describe a
// complete one-page file. The key and file id are left alone here; append gives them out.
CombineItem item(std::string name, std::uint64_t page_count = 1, std::string pages = "") {
  CombineItem made;
  made.name = std::move(name);
  made.page_count = page_count;
  made.pages = std::move(pages);
  return made;
}

// Takes the selection as places and stores it as keys, after the appends have run, because an
// entry has its key only once it is in the list. The selection is written straight into the state,
// so anchor and focus stay unset and no undo step is made.
CombineState list_of(std::initializer_list<std::string> names, std::set<std::size_t> selected = {}) {
  CombineState state;
  for (const std::string& name : names) append(state, item(name));
  for (const std::size_t index : selected) state.selected.insert(state.items[index].key);
  return state;
}

std::vector<std::string> names(const CombineState& state) {
  std::vector<std::string> found;
  for (const CombineItem& entry : state.items) found.push_back(entry.name);
  return found;
}

// Each entry as "name key/file_id pages".
std::vector<std::string> entries(const CombineState& state) {
  // The key names the list entry, the file id the added file it came from: "A 2/0 3" is entry 2
  // with page 3 of file 0. An entry of every page ends in a blank, as in "B 1/1 ", so the expected
  // texts must keep it.
  std::vector<std::string> found;
  for (const CombineItem& entry : state.items) {
    found.push_back(entry.name + " " + std::to_string(entry.key) + "/" + std::to_string(entry.file_id) + " " +
                    entry.pages);
  }
  return found;
}

// Looks the keys up in the list as it is at the call, so tests name places in the order after the
// change. With d, a, c, b in the list, places 2 and 3 give the keys of c and b.
std::set<std::uint64_t> keys_at(const CombineState& state, std::set<std::size_t> indices) {
  std::set<std::uint64_t> keys;
  for (const std::size_t index : indices) keys.insert(state.items[index].key);
  return keys;
}

TEST(CombineEdits, SelectedEntriesMoveOnePlaceAndOnlyAMoveIsAnUndoStep) {
  struct Case {
    std::set<std::size_t> selected;
    CombineMessage move;
    std::vector<std::string> order;
  };
  // An entry at the edge blocks itself and the selected ones packed against it. Up with a and c
  // selected, a is already first, so only c passes b: a, c, b, d. With a and b selected nothing
  // moves, since b would have to pass the selected a.
  const std::vector<Case> cases = {
      {{0, 2}, msg::MoveUp{}, {"a", "c", "b", "d"}},   {{0}, msg::MoveUp{}, {"a", "b", "c", "d"}},
      {{0, 1}, msg::MoveUp{}, {"a", "b", "c", "d"}},   {{3}, msg::MoveDown{}, {"a", "b", "c", "d"}},
      {{1, 2}, msg::MoveDown{}, {"a", "d", "b", "c"}}, {{1, 3}, msg::MoveDown{}, {"a", "c", "b", "d"}},
      {{}, msg::MoveUp{}, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    CombineState state = list_of({"a", "b", "c", "d"}, c.selected);
    // The sort is set by hand without sorting, so the last check can tell a real move, which
    // clears it, from a blocked one, which must leave it.
    state.sort = ListSort{SortKey::Name, true};
    const std::uint64_t revision = state.revision;
    apply_message(state, c.move);
    // Worked out from the result and not from the table, so the three checks on undo, revision and
    // sort mean something only while the order check holds too.
    const bool moved = names(state) != std::vector<std::string>{"a", "b", "c", "d"};
    EXPECT_EQ(names(state), c.order) << c.move.index();
    EXPECT_EQ(state.undo.size(), moved ? 1u : 0u);
    EXPECT_EQ(state.revision, revision + (moved ? 1 : 0));
    EXPECT_EQ(state.sort.has_value(), !moved) << "a move ends the sort";
  }
}

TEST(CombineEdits, ReorderTakesTheMovedOutAndPutsThemBackAsOneBlock) {
  struct Case {
    std::set<std::uint64_t> moved;
    std::size_t target;
    std::optional<std::vector<std::uint64_t>> order;
  };
  // The target is a gap in the list before anything is taken out, 0 in front and 4 behind the
  // last. Moving 0 and 3 to gap 2 leaves 1, 2; one moved key stood before the gap, so the block
  // goes in at place 1: 1, 0, 3, 2. A gap past the end counts as the end, and an unchanged order
  // comes back as no value.
  const std::vector<Case> cases = {
      {{1}, 1, std::nullopt},  // onto itself
      {{1}, 2, std::nullopt},  // just behind itself
      {{1, 2}, 3, std::nullopt},
      {{1, 2}, 1, std::nullopt},
      {{1}, 0, std::vector<std::uint64_t>{1, 0, 2, 3}},
      {{0, 2}, 4, std::vector<std::uint64_t>{1, 3, 0, 2}},
      {{0, 2}, 99, std::vector<std::uint64_t>{1, 3, 0, 2}},
      {{0, 3}, 2, std::vector<std::uint64_t>{1, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reorder_keys({0, 1, 2, 3}, c.moved, c.target), c.order) << c.target;
  }
}

TEST(CombineEdits, DropsMoveTheSelectionUnlessItLandsWhereItIsOrTheListChangedMeanwhile) {
  CombineState state = list_of({"a", "b", "c", "d"}, {1, 2});
  // The selection dropped onto its own place: nothing to undo.
  apply_message(state, msg::DropEntry{state.items[1].key, 3, state.revision});
  // The dragged entry b is selected, so c goes with it, in this message as in the drop above. The
  // block b, c ends where it already stands, and the order stays a, b, c, d.
  apply_message(state, msg::MoveEntry{1, 2});
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(state.undo.empty());

  // A drag that began before a sort is dropped, and the list stays sorted.
  const std::uint64_t started = state.revision;
  // The first sort finds a, b, c, d in order already and is still an undo step, since the sort
  // setting is part of what a step restores. The second flips the direction, hence the two steps
  // counted below.
  apply_message(state, msg::Sort{SortKey::Name});
  apply_message(state, msg::Sort{SortKey::Name});
  ASSERT_EQ(names(state), (std::vector<std::string>{"d", "c", "b", "a"}));
  apply_message(state, msg::DropEntry{state.items[0].key, 4, started});
  EXPECT_EQ(names(state), (std::vector<std::string>{"d", "c", "b", "a"}));
  EXPECT_EQ(state.undo.size(), 2u);
  EXPECT_EQ(state.sort, (ListSort{SortKey::Name, false}));

  // With this revision it moves the selection (c, b) to the end, selected.
  apply_message(state, msg::DropEntry{state.items[1].key, 4, state.revision});
  // The dragged c is selected, so b goes along. Taking both out leaves d, a, and the block follows
  // in the order it had in the list.
  EXPECT_EQ(names(state), (std::vector<std::string>{"d", "a", "c", "b"}));
  EXPECT_EQ(state.selected, keys_at(state, {2, 3}));
  EXPECT_FALSE(state.sort);
  // An unselected entry dragged moves alone and becomes the selection.
  apply_message(state, msg::MoveEntry{0, 2});
  // The second number of MoveEntry is the place the entry ends at, unlike the gap of DropEntry: d
  // goes from place 0 to place 2, giving a, c, d, b. Read as a gap, 2 would have given a, d, c, b.
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "c", "d", "b"}));
  EXPECT_EQ(state.selected, keys_at(state, {2}));
}

TEST(CombineEdits, UndoKeepsTheLastHundredStepsAndRedoGoesForwardAgain) {
  CombineState state = list_of({"a", "b"}, {1});
  std::vector<std::vector<std::string>> seen{names(state)};
  for (int change = 0; change < 101; ++change) {
    // Up and down alternate because a second move up in a row would find b at the top and leave no
    // step. So each of the 101 changes swaps the two entries, and seen holds the start plus one
    // order per change.
    apply_message(state, change % 2 == 0 ? CombineMessage{msg::MoveUp{}} : CombineMessage{msg::MoveDown{}});
    seen.push_back(names(state));
  }
  EXPECT_EQ(state.undo.size(), kUndoSteps);
  int undone = 0;
  // The flag is false for undo and true for redo, here and in undo itself. With 101 changes and
  // room for 100 the oldest snapshot is gone, so going back ends at the order after the first
  // change and not at the start.
  while (can_undo(state, false)) {
    undo(state, false);
    ++undone;
  }
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(names(state), seen[1]) << "the first change is beyond the history";
  EXPECT_EQ(state.redo.size(), kUndoSteps);
  undo(state, true);
  EXPECT_EQ(names(state), seen[2]);
  // A new change drops what could be redone.
  apply_message(state, msg::Sort{SortKey::Name});
  // The redo above left 99 steps still to go forward. A new change must clear them, as they lead
  // on from a list that has since taken another way.
  EXPECT_FALSE(can_undo(state, true));
}

TEST(CombineEdits, UndoRestoresListSelectionAndSortAndWaitsForTheUnlockPrompt) {
  CombineState state = list_of({"b", "a", "c"}, {0});
  // A page selection put in before the sort, to show at the end that undoing does not bring it
  // back.
  state.selected_pages = {{0, 0}};
  apply_message(state, msg::Sort{SortKey::Name});
  ASSERT_EQ(names(state), (std::vector<std::string>{"a", "b", "c"}));
  // The click is no step of its own. The snapshot taken for the removal carries the selection it
  // made, so the first undo brings c back selected, and the second brings back b, selected before
  // the sort.
  apply_message(state, msg::Click{2, {}});
  apply_message(state, msg::RemoveSelected{});
  ASSERT_EQ(names(state), (std::vector<std::string>{"a", "b"}));

  state.unlocking = true;
  undo(state, false);
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "b"})) << "the prompt holds the list";
  state.unlocking = false;

  // Undoing counts as a change of the list, so the revision goes up and not back. A drag begun
  // before it then carries an old number and is refused like any other late one.
  const std::uint64_t revision = state.revision;
  undo(state, false);
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(state.selected, keys_at(state, {2}));
  EXPECT_EQ(state.revision, revision + 1);
  undo(state, false);
  EXPECT_EQ(names(state), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(state.selected, keys_at(state, {0}));
  EXPECT_FALSE(state.sort);
  EXPECT_TRUE(state.selected_pages.empty());
  undo(state, true);
  // Redo has to restore the sort along with the order; without it the next sort by name would
  // start upward again instead of flipping.
  EXPECT_EQ(state.sort, (ListSort{SortKey::Name, true}));
}

TEST(CombineEdits, TypingAPageRangeIsOneStepAndTypingNothingNone) {
  CombineState state = list_of({"a", "b"});
  // The entry is changed first, and the call then gets the text from before. The three calls leave
  // one open change, which end_gesture closes, so undo goes from "1-2" straight back to "" and
  // passes over "1" and "1-".
  for (const std::string typed : {"1", "1-", "1-2"}) {
    std::string before = state.items[1].pages;
    state.items[1].pages = typed;
    page_text_typed(state, 1, std::move(before));
  }
  end_gesture(state);
  ASSERT_EQ(state.undo.size(), 1u);
  undo(state, false);
  EXPECT_EQ(state.items[1].pages, "");
  undo(state, true);
  EXPECT_EQ(state.items[1].pages, "1-2");

  // Typed and typed back: the texts are as they were, so no step.
  page_text_typed(state, 1, "1-2");
  state.items[1].pages = "1-2";
  // The text from before equals the one in the entry, so closing must drop the snapshot instead of
  // making a step that changes nothing. The second close finds nothing pending and must add
  // nothing either.
  end_gesture(state);
  end_gesture(state);
  EXPECT_EQ(state.undo.size(), 1u);
  EXPECT_FALSE(state.pending_snapshot);
}

TEST(CombineEdits, RemovingMovesSelectionAnchorAndFocusToTheEntryInItsPlace) {
  CombineState state = list_of({"a", "b", "c", "d"});
  apply_message(state, msg::Click{3, {}});
  apply_message(state, msg::RemoveSelected{});
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "b", "c"}));
  // With d gone, place 3 is past the end of the shorter list, so the selection falls back to the
  // new last place, 2. Anchor and focus go along, and the next removal or shift click starts from
  // an entry that exists.
  EXPECT_EQ(state.selected, keys_at(state, {2}));
  EXPECT_EQ(state.anchor, state.items[2].key);
  EXPECT_EQ(state.focus, state.items[2].key);
  EXPECT_EQ(state.undo.size(), 1u);

  // One entry by key: it leaves the selection, anchor and focus.
  const std::uint64_t removed = state.items[2].key;
  apply_message(state, msg::Remove{removed});
  EXPECT_EQ(names(state), (std::vector<std::string>{"a", "b"}));
  // Unlike RemoveSelected, removal by key picks no neighbour: c was selected, anchor and focus,
  // and all three end up empty.
  EXPECT_TRUE(state.selected.empty());
  EXPECT_FALSE(state.anchor);
  EXPECT_FALSE(state.focus);
  // A key that is gone, or nothing selected: no step.
  apply_message(state, msg::Remove{removed});
  apply_message(state, msg::RemoveSelected{});
  // Of the four removals only the first two found an entry, and each of those made a step.
  EXPECT_EQ(state.undo.size(), 2u);
}

TEST(CombineEdits, ClicksSelectLikeAFileList) {
  struct Click {
    std::size_t index;
    bool shift = false;
    bool command = false;
  };
  struct Case {
    std::vector<Click> clicks;
    std::set<std::size_t> selected;
    std::optional<std::size_t> anchor;
    std::optional<std::size_t> focus;
  };
  // A plain click selects one entry and makes it anchor and focus. Shift selects from the anchor
  // to the clicked entry and moves only the focus. Command flips one entry and moves both, even
  // when that entry leaves the selection, as 0 does in the sixth case. Shift with command adds the
  // range to what is selected: 0 stays, and 2 and 3 join it.
  const std::vector<Case> cases = {
      {{{1}}, {1}, 1, 1},
      {{{1}, {3, true}}, {1, 2, 3}, 1, 3},
      {{{3}, {1, true}}, {1, 2, 3}, 3, 1},
      {{{2, true}}, {2}, std::nullopt, 2},  // no anchor: from the clicked entry
      {{{0}, {2, false, true}}, {0, 2}, 2, 2},
      {{{0}, {2, false, true}, {0, false, true}}, {2}, 0, 0},
      {{{0}, {2, false, true}, {3, true, true}}, {0, 2, 3}, 2, 3},
      {{{1}, {9}}, {1}, 1, 1},  // past the list: nothing
  };
  for (std::size_t at = 0; at < cases.size(); ++at) {
    const Case& c = cases[at];
    CombineState state = list_of({"a", "b", "c", "d"});
    for (const Click& click : c.clicks) apply_message(state, msg::Click{click.index, {click.shift, click.command}});
    EXPECT_EQ(state.selected, keys_at(state, c.selected)) << "case " << at;
    // Clicks leave the order alone, so a place from the table can be turned into a key after them.
    // No place stands for an anchor or focus that is unset.
    const auto key = [&](std::optional<std::size_t> index) {
      return index ? std::optional(state.items[*index].key) : std::nullopt;
    };
    EXPECT_EQ(state.anchor, key(c.anchor)) << "case " << at;
    EXPECT_EQ(state.focus, key(c.focus)) << "case " << at;
    EXPECT_TRUE(state.undo.empty());
  }
}

TEST(CombineEdits, GridStepsStayInTheGridAndStopAtItsLastRow) {
  struct Case {
    std::size_t index, count, columns;
    bool down;
    std::size_t expected;
  };
  // In ten cells of four columns, down from 5 is 9, but from 8 it would be 12, past the end, so 8
  // stays. Zero columns count as one, which takes 0 to 1. An index past the end is first pulled
  // back to the last cell, so 15 gives 9, and an empty grid gives 0.
  const std::vector<Case> cases = {
      {0, 10, 4, true, 4},  {4, 10, 4, true, 8},  {5, 10, 4, true, 9},  {8, 10, 4, true, 8},
      {9, 10, 4, false, 5}, {3, 10, 4, false, 3}, {2, 10, 1, true, 3},  {9, 10, 1, true, 9},
      {0, 10, 1, false, 0}, {0, 10, 0, true, 1},  {15, 10, 4, true, 9}, {0, 0, 4, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid_step_vertical(c.index, c.count, c.columns, c.down), c.expected)
        << c.index << " of " << c.count << " by " << c.columns << (c.down ? " down" : " up");
  }
}

TEST(CombineEdits, KeyboardStepsMoveTheFocusOverEntriesOrGridCells) {
  CombineState state = list_of({"a", "b", "c", "d", "e"});
  apply_message(state, msg::Step{1, true, false});
  EXPECT_EQ(state.focus, state.items[0].key) << "without a focus forward goes to the first";
  // A step holds its length, whether it goes forward and whether it extends as shift does. From a
  // the focus goes two entries on to c, and the selection spans back to the anchor a. The next
  // step does not extend, so it selects b alone and makes it the anchor.
  apply_message(state, msg::Step{2, true, true});
  EXPECT_EQ(state.focus, state.items[2].key);
  EXPECT_EQ(state.selected, keys_at(state, {0, 1, 2}));
  EXPECT_EQ(state.scroll_to, state.items[2].key);
  apply_message(state, msg::Step{1, false, false});
  EXPECT_EQ(state.selected, keys_at(state, {1}));
  EXPECT_EQ(state.anchor, state.items[1].key);

  // b shown with its pages over three cells of a two-column grid: down
  // from b's last cell lands on the entry two cells further.
  state.grid_cells = {0, 1, 1, 1, 2, 3, 4};
  // Each cell holds the place of the entry it shows: a has cell 0, b 1 to 3, c 4, d 5, e 6. From
  // b's last cell, 3 + 2 = 5 is d. Counted from its first, 1 + 2 = 3 would still be b, and the
  // step would go nowhere.
  apply_message(state, msg::Step{2, true, false});
  EXPECT_EQ(state.focus, state.items[3].key);
  apply_message(state, msg::Step{2, false, false});
  EXPECT_EQ(state.focus, state.items[1].key) << "up from d's cell 5 is cell 3, b's";

  CombineState unfocused = list_of({"a", "b", "c"});
  apply_message(unfocused, msg::Step{1, false, false});
  EXPECT_EQ(unfocused.focus, unfocused.items[2].key) << "backward goes to the last";
}

TEST(CombineEdits, PageListsBecomeRangeTexts) {
  struct Case {
    std::vector<std::uint64_t> pages;
    std::uint64_t count;
    std::string text;
  };
  // Pages come in counted from 0 and are written from 1, in the given order, with runs of rising
  // neighbours folded into ranges. The empty text is kept for the whole file in order: 0 to 2 of
  // three pages gives "", of four "1-3". A falling pair stays two numbers and a repeated page is
  // written twice, so the text loses nothing of the list.
  const std::vector<Case> cases = {
      {{0, 1, 2, 5}, 10, "1-3, 6"},
      {{0, 1, 2}, 3, ""},
      {{0, 1, 2}, 4, "1-3"},
      {{2, 0, 1, 3, 4, 5, 6, 7, 8, 9}, 10, "3, 1-2, 4-10"},
      {{4}, 10, "5"},
      {{3, 2}, 10, "4, 3"},
      {{0, 0}, 1, "1, 1"},
      {{}, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(page_list_text(c.pages, c.count), c.text) << c.text;
}

TEST(CombineEdits, NamesCompareNaturally) {
  using std::weak_ordering;
  struct Case {
    std::string a, b;
    weak_ordering order;
  };
  // Runs of digits compare as numbers, so 2 comes before 10 and leading zeros do not count; in
  // a007b against a7a the letters after the number decide. Case is ignored for accented letters
  // too. The 20-digit number is beyond a signed 64-bit integer and must still come out greater
  // than 9.
  const std::vector<Case> cases = {
      {"file2.pdf", "file10.pdf", weak_ordering::less},
      {"File1.pdf", "file2.pdf", weak_ordering::less},
      {"a007", "a7", weak_ordering::equivalent},
      {"a007b", "a7a", weak_ordering::greater},
      {"abc", "ABC", weak_ordering::equivalent},
      {"ab", "abc", weak_ordering::less},
      {"", "", weak_ordering::equivalent},
      {"x9", "x10", weak_ordering::less},
      {"x", "1", weak_ordering::greater},
      {"\u00c9t\u00e9", "\u00e9t\u00e9", weak_ordering::equivalent},
      {"\u00c4b", "\u00e4c", weak_ordering::less},
      {"12345678901234567890", "9", weak_ordering::greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(natural_cmp(c.a, c.b), c.order) << c.a << " vs " << c.b;
    // Sorting needs a comparison that turns round when its operands are swapped. 0 <=> less is
    // greater, and equivalent stays equivalent.
    EXPECT_EQ(natural_cmp(c.b, c.a), 0 <=> c.order) << c.b << " vs " << c.a;
  }
}

TEST(CombineEdits, SortingByAColumnFlipsAndKeepsEqualOnesByName) {
  CombineState state = list_of({"file10.pdf", "File1.pdf", "file2.pdf", "a7", "a007"});
  apply_message(state, msg::Sort{SortKey::Name});
  EXPECT_EQ(names(state), (std::vector<std::string>{"a7", "a007", "File1.pdf", "file2.pdf", "file10.pdf"}))
      << "a7 and a007 are equal and keep their order";
  EXPECT_EQ(state.sort, (ListSort{SortKey::Name, true}));
  apply_message(state, msg::Sort{SortKey::Name});
  // Flipping is not the same as reversing the list: a7 and a007 compare equal and stay in the
  // order they had, while the other names turn round.
  EXPECT_EQ(names(state), (std::vector<std::string>{"file10.pdf", "file2.pdf", "File1.pdf", "a7", "a007"}));
  EXPECT_EQ(state.sort, (ListSort{SortKey::Name, false}));
  apply_message(state, msg::Sort{SortKey::Name});
  EXPECT_EQ(state.sort, (ListSort{SortKey::Name, true}));
  EXPECT_EQ(state.undo.size(), 3u);

  // Equal page counts go by name in both directions.
  CombineState pages;
  for (const auto& [name, count] : std::vector<std::pair<std::string, std::uint64_t>>{{"c", 2}, {"b", 5}, {"a", 2}})
    append(pages, item(name, count));
  apply_message(pages, msg::Sort{SortKey::Pages});
  EXPECT_EQ(names(pages), (std::vector<std::string>{"a", "c", "b"}));
  apply_message(pages, msg::Sort{SortKey::Pages});
  // a and c have two pages each, so the name decides between them, and it does so upward even when
  // the counts go down: b, a, c and not b, c, a.
  EXPECT_EQ(names(pages), (std::vector<std::string>{"b", "a", "c"}));

  // Blocked, then with notes, then clean.
  CombineState warnings;
  append(warnings, item("clean"));
  append(warnings, item("noted"));
  // The text asks for page 7 of a one-page file, which is what makes this entry rank as blocked.
  append(warnings, item("blocked", 1, "7"));
  warnings.items[1].notes = {"Includes unsaved changes"};
  apply_message(warnings, msg::Sort{SortKey::Warnings});
  EXPECT_EQ(names(warnings), (std::vector<std::string>{"blocked", "noted", "clean"}));
}

TEST(CombineEdits, EntriesWithoutATimeStayLastWhicheverWayTheModifiedColumnSorts) {
  CombineState state;
  // z is added before y, so finding y before z in both results shows that entries without a time
  // go by name among themselves.
  for (const auto& [name, time] : std::vector<std::pair<std::string, std::optional<std::uint64_t>>>{
           {"z", std::nullopt}, {"old", 100}, {"y", std::nullopt}, {"new", 900}}) {
    CombineItem made = item(name);
    made.modified = time;
    append(state, std::move(made));
  }
  apply_message(state, msg::Sort{SortKey::Modified});
  // Only the entries with times, 100 and 900, turn round with the direction. If a missing time
  // counted as 0, y and z would come first here.
  EXPECT_EQ(names(state), (std::vector<std::string>{"old", "new", "y", "z"}));
  apply_message(state, msg::Sort{SortKey::Modified});
  EXPECT_EQ(names(state), (std::vector<std::string>{"new", "old", "y", "z"}));
}

// A ten-page file A followed by a three-page file B, A shown with its pages.
CombineState a_and_b() {
  CombineState state;
  append(state, item("A", 10));
  append(state, item("B", 3));
  // The expanded set holds keys, and 0 is the key A got as the first entry. B stays closed, yet
  // its three pages still count in the places of a drop.
  state.expanded = {0};
  return state;
}

TEST(CombineEdits, APageMovedWithinItsFileKeepsOneEntry) {
  CombineState state;
  append(state, item("A", 10));
  // A dragged page is given as entry key and page index from 0, the place as a gap among the pages
  // of the whole list, so this puts page 3 in front. The index belongs to the page and not to its
  // position: in the next drop {0, 2} is still page 3, now first, and gap 1 is just behind it.
  apply_message(state, msg::DropPages{state.revision, {0, 2}, 0});
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 3, 1-2, 4-10"}));
  EXPECT_EQ(state.undo.size(), 1u);
  // Dropped where it is now: the same plan, no step.
  apply_message(state, msg::DropPages{state.revision, {0, 2}, 1});
  EXPECT_EQ(state.undo.size(), 1u);
}

TEST(CombineEdits, APageMovedPastAnotherFileSplitsItsEntryAndJoinsItAgainWhenBroughtBack) {
  CombineState state = a_and_b();
  // Page 3 of A behind B: the ten pages of A and three of B, so place 13.
  apply_message(state, msg::DropPages{state.revision, {0, 2}, 13});
  // The split-off part gets the next unused key, 2, but keeps file id 0, which ties it to A's
  // other entry.
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 1-2, 4-10", "B 1/1 ", "A 2/0 3"}));
  EXPECT_EQ(state.expanded, (std::set<std::uint64_t>{0, 2})) << "the part of an expanded entry is expanded";

  // Other messages leave the parts apart while they are not neighbours.
  apply_message(state, msg::Click{2, {}});
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 1-2, 4-10", "B 1/1 ", "A 2/0 3"}));

  // Back between pages 2 and 4 of A: one entry of every page again.
  apply_message(state, msg::DropPages{state.revision, {2, 2}, 2});
  // Page 3 is in the part with key 2 now, so the drag named that entry. The part has no pages left
  // and goes, and 1 to 10 in order is written as the empty text again.
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 ", "B 1/1 "}));
  EXPECT_EQ(state.undo.size(), 2u);
  undo(state, false);
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 1-2, 4-10", "B 1/1 ", "A 2/0 3"}));
}

TEST(CombineEdits, PartsOfOneFileThatBecomeNeighboursJoin) {
  CombineState state = a_and_b();
  apply_message(state, msg::DropPages{state.revision, {0, 2}, 13});
  apply_message(state, msg::Click{2, {}});
  apply_message(state, msg::MoveUp{});
  // The part lands right behind A's other entry, and the two join under the first one's key. The
  // pages stay as they stand, 3 behind 10, because a join must not change the order of the
  // combined pages.
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 1-2, 4-10, 3", "B 1/1 "}));
  undo(state, false);
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 1-2, 4-10", "B 1/1 ", "A 2/0 3"}))
      << "the move and the join are one step";
}

// One file on disk added twice is flagged on both entries; the parts a
// page move splits from one added file are not.
TEST(CombineEdits, OnlyOneFileAddedTwiceIsAddedMoreThanOnce) {
  // Each call makes a new buffer, so two entries can have equal bytes without sharing a pointer,
  // as a file read from disk twice would.
  const auto bytes = [](std::size_t size) {
    return std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(size, 'x'));
  };
  const auto file = [&](std::string name, std::optional<std::string> path, std::size_t size) {
    CombineItem made = item(std::move(name), 10);
    made.path = std::move(path);
    made.data = bytes(size);
    return made;
  };
  struct Row {
    const char* what;
    std::vector<CombineItem> items;
    std::vector<bool> flags;
  };
  // Two entries match when both have the same path and their bytes are alike. At one path, 100
  // bytes against 101 is no match, nor are equal bytes under /d and /e. Entries without a path are
  // not flagged even when their bytes are equal.
  const Row rows[] = {
      {"one file twice",
       {file("a.pdf", "/d/a.pdf", 100), file("b.pdf", "/d/b.pdf", 100), file("a.pdf", "/d/a.pdf", 100)},
       {true, false, true}},
      {"changed on disk between the two",
       {file("a.pdf", "/d/a.pdf", 100), file("a.pdf", "/d/a.pdf", 101)},
       {false, false}},
      {"one name in two folders", {file("a.pdf", "/d/a.pdf", 100), file("a.pdf", "/e/a.pdf", 100)}, {false, false}},
      {"bytes from memory", {file("a.pdf", std::nullopt, 100), file("a.pdf", std::nullopt, 100)}, {false, false}},
      {"bytes from memory between the two",
       {file("a.pdf", "/d/a.pdf", 100), file("a.pdf", std::nullopt, 100), file("a.pdf", "/d/a.pdf", 100)},
       {true, false, true}},
  };
  for (const Row& row : rows) {
    CombineState state;
    for (const CombineItem& entry : row.items) append(state, entry);
    EXPECT_EQ(duplicate_flags(state.items), row.flags) << row.what;
    // In these rows the first entry is flagged exactly when it matches the last one, so one flag
    // serves to check both functions.
    EXPECT_EQ(same_file(state.items.front(), state.items.back()), row.flags.front()) << row.what;
    EXPECT_FALSE(same_file(state.items.front(), state.items.front())) << "an entry is not its own duplicate";
  }

  // Page 3 of A moved behind B: two entries of one added file, no warning.
  CombineState state;
  append(state, file("A.pdf", "/d/A.pdf", 100));
  append(state, file("B.pdf", "/d/B.pdf", 100));
  apply_message(state, msg::DropPages{state.revision, {0, 2}, 20});
  // With ten pages in each file, place 20 was the gap behind the last page, so the list is now A,
  // B and the part of A.
  ASSERT_EQ(state.items.size(), 3u);
  EXPECT_EQ(state.items[2].path, "/d/A.pdf") << "a part keeps its file's path";
  EXPECT_EQ(duplicate_flags(state.items), (std::vector<bool>{false, false, false}));
  // The same file added again is flagged, on each of its parts too.
  append(state, file("A.pdf", "/d/A.pdf", 100));
  // The new A.pdf is another added file and matches both parts, which still do not match each
  // other. Three flags are set, and only B.pdf stays clear.
  EXPECT_EQ(duplicate_flags(state.items), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(combine_problem(state.items), std::nullopt) << "it does not keep the files from being combined";
}

TEST(CombineEdits, SelectedPagesMoveAndLeaveTogether) {
  CombineState state = a_and_b();
  apply_message(state, msg::ClickPage{0, 1, {}});
  // The modifiers are shift, then command. The shift click selects from index 1 to index 3, and
  // the command click below adds 5 and takes the anchor, as clicks on entries do.
  apply_message(state, msg::ClickPage{0, 3, {true, false}});
  EXPECT_EQ(state.selected_pages, (std::set<EntryPage>{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_TRUE(state.selected.empty());
  EXPECT_EQ(state.focus, 0u);
  apply_message(state, msg::ClickPage{0, 5, {false, true}});
  EXPECT_EQ(state.selected_pages.size(), 4u);
  EXPECT_EQ(state.page_anchor, (EntryPage{0, 5}));

  // Dragging one of them takes them all, in list order.
  apply_message(state, msg::DropPages{state.revision, {0, 3}, 0});
  // The selected indices 1, 2, 3 and 5 are pages 2, 3, 4 and 6. They go to the front as one block,
  // and the others follow in their old order: 1, 5, 7-10.
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 2-4, 6, 1, 5, 7-10", "B 1/1 "}));
  EXPECT_TRUE(state.selected_pages.empty());
  EXPECT_FALSE(state.page_anchor);

  // No page is selected any more, so the message works on the page it names. Index 0 is page 1,
  // which stands fifth after the drop; that one goes, and not page 2, which is shown first.
  apply_message(state, msg::RemovePages{true, 0, 0});
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 2-4, 6, 5, 7-10", "B 1/1 "}));
  // A drop from before the last change is dropped.
  apply_message(state, msg::DropPages{state.revision - 1, {0, 1}, 13});
  EXPECT_EQ(entries(state), (std::vector<std::string>{"A 0/0 2-4, 6, 5, 7-10", "B 1/1 "}));
  EXPECT_EQ(state.undo.size(), 2u);
}

TEST(CombineEdits, UnlockOpensForTheLockedEntriesItIsAskedFor) {
  CombineState state = list_of({"a", "b", "c", "d"}, {0, 1, 2});
  state.items[0].lock = LockState::Locked;
  state.items[2].lock = LockState::Restricted;
  state.items[3].lock = LockState::Locked;
  std::vector<std::vector<std::uint64_t>> opened;
  // The hook gets the keys to unlock and the position for the prompt, which must arrive unchanged.
  // The list is new and unmoved, so its keys equal its places.
  const MessageHooks hooks{[&](std::vector<std::uint64_t> targets, std::array<float, 2> at) {
    EXPECT_EQ(at, (std::array<float, 2>{10, 20}));
    opened.push_back(std::move(targets));
  }};
  apply_message(state, msg::OpenUnlock{std::nullopt, {10, 20}}, hooks);
  apply_message(state, msg::OpenUnlock{1, {10, 20}}, hooks);
  ASSERT_EQ(opened.size(), 2u);
  // b is selected but has no lock, so it is left out. A restricted entry counts as one to unlock,
  // just as a locked one does.
  EXPECT_EQ(opened[0], (std::vector<std::uint64_t>{0, 2}));
  EXPECT_EQ(opened[1], (std::vector<std::uint64_t>{0, 2})) << "a selected entry asks for the selection";
  // An unselected one asks for itself alone and becomes the selection.
  apply_message(state, msg::OpenUnlock{3, {10, 20}}, hooks);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2], (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(state.selected, (std::set<std::uint64_t>{3}));
  EXPECT_EQ(state.focus, 3u);
  // Nothing locked among the targets: no prompt.
  apply_message(state, msg::Click{1, {}});
  apply_message(state, msg::OpenUnlock{std::nullopt, {10, 20}}, hooks);
  EXPECT_EQ(opened.size(), 3u);
}

TEST(CombineEdits, ExpandingAndPreviewFollowTheEntries) {
  CombineState state = list_of({"a", "b"});
  apply_message(state, msg::SetExpanded{1, true});
  apply_message(state, msg::SetExpanded{7, true});
  // No entry has key 7. It must not be left in the set, where a later entry given that key would
  // show up expanded.
  EXPECT_EQ(state.expanded, (std::set<std::uint64_t>{1}));
  apply_message(state, msg::SetAllExpanded{true});
  EXPECT_EQ(state.expanded, (std::set<std::uint64_t>{0, 1}));
  apply_message(state, msg::SetExpanded{0, false});
  EXPECT_EQ(state.scroll_to, 0u);
  apply_message(state, msg::Click{1, {}});
  apply_message(state, msg::SetAllExpanded{false});
  EXPECT_TRUE(state.expanded.empty());
  // Closing one entry scrolled to that entry; closing them all has no single one to go to and uses
  // the focus, which the click put on b.
  EXPECT_EQ(state.scroll_to, 1u);

  apply_message(state, msg::PreviewFocused{});
  EXPECT_EQ(state.preview, 1u);
  apply_message(state, msg::PreviewPage{0, 0});
  EXPECT_EQ(state.preview, 0u);
  EXPECT_EQ(state.preview_page, 0u);
  apply_message(state, msg::Preview{9});
  EXPECT_EQ(state.preview, 0u) << "no such entry";
}

}  // namespace
}  // namespace vl::desktop::combine_ui
