// The comparison the Compare tab, the canvas and the side-by-side window
// share: which highlights a comparison gives and which the kind switches
// leave, how the page pairs and their previews are sized, the rows and
// notices, and which older document the Compare Files dialog keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/models/compare_state.hpp"
#include "dialogs/compare/compare_dialog.hpp"

namespace vl::desktop::compare_ui {
namespace {

using vl::compare::Change;
using vl::compare::ChangeKind;

// Builds comparison results by hand and checks what the shared functions make of them, with no
// documents compared. The helpers here make changes and visual regions, which the tests put into a
// CompareState. From that state first_highlights leaves out regions that a change already covers,
// while shown_highlights keeps them and obeys the kind switches. The remaining tests cover texts,
// page numbering, pairing and preview sizes, which are worked out from plain numbers, and the
// dialog's repair of a choice that is no longer open.
Change change(ChangeKind kind, std::uint64_t page, std::vector<vl::compare::Box> boxes, std::string old_text = "old",
              std::string new_text = "new") {
  Change made;
  made.kind = kind;
  made.old_side.text = std::move(old_text);
  made.old_side.page = page;
  made.new_side.text = std::move(new_text);
  made.new_side.page = page;
  // Only the new side gets boxes, and the highlights are expected from these. With no box_pages
  // set, they all lie on the side's own page.
  made.new_side.boxes = std::move(boxes);
  return made;
}

engine::VisualDifference region(std::uint64_t page, float x0, float y0, float x1, float y1) {
  return {page, {x0, y0, x1, y1}};
}

// The tests tell kinds of highlight apart by colour, so this count is only right while no two
// kinds share one.
std::size_t count_colour(const std::vector<Highlight>& highlights, const std::array<std::uint8_t, 3>& colour) {
  return static_cast<std::size_t>(
      std::count_if(highlights.begin(), highlights.end(), [&](const Highlight& h) { return h.colour == colour; }));
}

TEST(CompareHighlights, KindColoursAreTheEnginesCommentColours) {
  EXPECT_EQ(kind_colour(ChangeKind::Inserted), (std::array<std::uint8_t, 3>{51, 191, 76}));
  EXPECT_EQ(kind_colour(ChangeKind::Deleted), (std::array<std::uint8_t, 3>{229, 63, 63}));
  EXPECT_EQ(kind_colour(ChangeKind::Replaced), (std::array<std::uint8_t, 3>{51, 114, 242}));
}

TEST(CompareHighlights, EqualTextWithDifferentImagesStillMarksTheRegions) {
  CompareState state;
  // There are regions but no text changes, so nothing can cover them and both must be highlighted,
  // in their given order.
  state.visual = {region(0, 10, 10, 100, 50), region(2, 0, 0, 20, 20)};
  const std::vector<Highlight> highlights = first_highlights(state);
  // The notice counts text changes alone here; the two regions don't alter its wording.
  EXPECT_EQ(found_notice(state.result.changes.size()), "The text is the same");
  ASSERT_EQ(highlights.size(), 2u);
  EXPECT_EQ(highlights[0], (Highlight{0, {10, 10, 100, 50}, kVisualColour}));
  EXPECT_EQ(highlights[1], (Highlight{2, {0, 0, 20, 20}, kVisualColour}));
}

TEST(CompareHighlights, ARegionOverAChangeOnItsPageIsHighlightedOnce) {
  struct Row {
    const char* name;
    engine::VisualDifference region;
    bool added;
  };
  // The change's box runs from 10,10 to 50,20, and edges count as covered. A region starting at
  // 50,20 touches the corner and is dropped, while one starting at x 51 is clear of the box and
  // stays. Covering also needs the same page.
  const Row rows[] = {
      {"overlapping", region(0, 45, 15, 80, 30), false},
      {"touching at a corner", region(0, 50, 20, 60, 30), false},
      {"touching along an edge", region(0, 0, 20, 30, 40), false},
      {"inside", region(0, 20, 12, 30, 18), false},
      {"apart", region(0, 51, 0, 60, 5), true},
      {"same place on another page", region(1, 45, 15, 80, 30), true},
  };
  for (const Row& row : rows) {
    CompareState state;
    state.result.changes = {change(ChangeKind::Replaced, 0, {{10, 10, 50, 20}})};
    state.visual = {row.region};
    const std::vector<Highlight> highlights = first_highlights(state);
    EXPECT_EQ(count_colour(highlights, kVisualColour), row.added ? 1u : 0u) << row.name;
    // The change's own highlight comes first whether or not the region is kept.
    EXPECT_EQ(highlights.front(), (Highlight{0, {10, 10, 50, 20}, kind_colour(ChangeKind::Replaced)})) << row.name;
  }
}

TEST(CompareHighlights, AChangeOverAPageBreakTintsEachPageWithItsOwnBoxes) {
  CompareState state;
  Change over = change(ChangeKind::Replaced, 3, {{10, 700, 50, 720}, {10, 40, 60, 60}, {10, 60, 30, 80}});
  // Gives each box its own page, in the order of the boxes; without it all three would fall on
  // page 3, the page of the side.
  over.new_side.box_pages = {3, 4, 5};
  state.result.changes = {over};
  // Over the page-4 box: covered there, but the same place on page 3 is not.
  state.visual = {region(4, 20, 45, 30, 55), region(3, 20, 45, 30, 55)};
  const Highlight replaced_3{3, {10, 700, 50, 720}, kind_colour(ChangeKind::Replaced)};
  const Highlight replaced_4{4, {10, 40, 60, 60}, kind_colour(ChangeKind::Replaced)};
  const Highlight replaced_5{5, {10, 60, 30, 80}, kind_colour(ChangeKind::Replaced)};
  // The region on page 4 lies within 10,40 to 60,60 and is dropped. The one on page 3 has the same
  // corners, but the box there spans 700 to 720 in height, so it stays and follows the change's
  // highlights.
  EXPECT_EQ(first_highlights(state),
            (std::vector<Highlight>{replaced_3, replaced_4, replaced_5, {3, {20, 45, 30, 55}, kVisualColour}}));
}

TEST(CompareHighlights, SwitchingAKindOffRemovesExactlyItsHighlights) {
  CompareState state;
  state.result.changes = {change(ChangeKind::Replaced, 0, {{10, 10, 50, 20}, {10, 30, 40, 40}}),
                          change(ChangeKind::Inserted, 1, {{5, 5, 15, 15}}), change(ChangeKind::Deleted, 2, {}),
                          change(ChangeKind::Inserted, 3, {{1, 1, 2, 2}})};
  // Overlapping the replaced words: left out at first, back once filtered.
  state.visual = {region(0, 12, 12, 14, 14), region(4, 0, 0, 9, 9)};
  // With every switch on there are six: two boxes of the replacement, one for each insertion and
  // both regions. The deletion has no box and gives none. The first highlights number five, since
  // they leave out the overlapped region.
  const std::vector<Highlight> all = shown_highlights(state);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(first_highlights(state).size(), 5u);
  for (std::size_t off = 0; off < kShownCount; ++off) {
    // Works on a copy, so that exactly one kind is off in each round.
    CompareState filtered = state;
    filtered.shown[off] = false;
    const std::vector<Highlight> left = shown_highlights(filtered);
    // Turns the switch's index into the colour that should vanish; the index left over after the
    // three named ones is the replacements'.
    const std::array<std::uint8_t, 3> removed =
        off == static_cast<std::size_t>(Shown::Visual)     ? kVisualColour
        : off == static_cast<std::size_t>(Shown::Inserted) ? kind_colour(ChangeKind::Inserted)
        : off == static_cast<std::size_t>(Shown::Deleted)  ? kind_colour(ChangeKind::Deleted)
                                                           : kind_colour(ChangeKind::Replaced);
    std::vector<Highlight> expected;
    // Filtering the full list keeps its order, so the comparison also checks that a switch doesn't
    // reorder what remains. With deletions off, nothing goes, as the deletion had no highlight.
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                 [&](const Highlight& h) { return h.colour != removed; });
    EXPECT_EQ(left, expected) << "kind " << off;
  }
}

TEST(CompareRows, SummariesAndTheListOfShownKinds) {
  EXPECT_EQ(summary(change(ChangeKind::Inserted, 0, {}, "", "two words")), "+ \"two words\"");
  EXPECT_EQ(summary(change(ChangeKind::Deleted, 0, {}, "gone", "")), "\u2212 \"gone\"");
  EXPECT_EQ(summary(change(ChangeKind::Replaced, 0, {}, "Languages", "Dialects")), "\"Languages\" \u2192 \"Dialects\"");

  CompareState state;
  state.result.changes = {change(ChangeKind::Deleted, 0, {}), change(ChangeKind::Inserted, 0, {}),
                          change(ChangeKind::Deleted, 1, {})};
  state.shown[static_cast<std::size_t>(Shown::Inserted)] = false;
  // The rows are indices into the list of changes, not positions on screen: hiding the insertion
  // at 1 leaves 0 and 2.
  EXPECT_EQ(listed_rows(state), (std::vector<std::size_t>{0, 2}));

  CompareState many;
  // More changes than the list may show. The first kMaxRows are kept and the rest cut off, so the
  // last row is index kMaxRows - 1.
  many.result.changes.assign(2500, change(ChangeKind::Inserted, 0, {}));
  const std::vector<std::size_t> rows = listed_rows(many);
  ASSERT_EQ(rows.size(), kMaxRows);
  EXPECT_EQ(rows.back(), kMaxRows - 1);
}

TEST(CompareRows, Notices) {
  // Only 1 takes the singular. Zero is plural here, whereas the found notice has a sentence of its
  // own for it.
  const std::pair<std::uint64_t, const char*> added[] = {
      {0, "Added 0 comments"}, {1, "Added 1 comment"}, {2, "Added 2 comments"}, {41, "Added 41 comments"}};
  for (const auto& [n, text] : added) EXPECT_EQ(added_notice(n), text) << n;
  const std::pair<std::size_t, const char*> found[] = {
      {0, "The text is the same"}, {1, "1 difference found"}, {7, "7 differences found"}};
  for (const auto& [n, text] : found) EXPECT_EQ(found_notice(n), text) << n;
}

// Pages added or removed count as differences even where every word is
// the same, and the tab names them from 1.
TEST(CompareRows, PagesAddedAndRemoved) {
  struct Row {
    vl::compare::PageChanges pages;
    std::vector<std::string> lines;
  };
  // Pages are held from 0 and named from 1, and neighbours are joined into a range: 2, 3, 4 and 9
  // become "Pages 3-5, 10". Pages added are named before pages removed.
  const Row rows[] = {
      {{}, {}},
      {{{2}, {}, {}}, {"Page 3 added"}},
      {{{2, 3, 4, 9}, {}, {}}, {"Pages 3-5, 10 added"}},
      {{{}, {0}, {}}, {"Page 1 removed from the older file"}},
      {{{5}, {1, 2}, {}}, {"Page 6 added", "Pages 2-3 removed from the older file"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(page_lines(row.pages), row.lines);
    CompareState state;
    state.result.pages = row.pages;
    // Each page counts as one difference, so one page added and two removed make three with no
    // text changes.
    EXPECT_EQ(differences(state.result), row.pages.added.size() + row.pages.removed.size());
    const nlohmann::json json = state_json(state);
    EXPECT_EQ(json["pages_added"].size(), row.pages.added.size());
    // An empty list has no first entry to read. Where there is one, the JSON also counts pages
    // from 1.
    if (!row.pages.added.empty()) {
      EXPECT_EQ(json["pages_added"][0], row.pages.added[0] + 1);
    }
  }
  CompareState one;
  one.result.pages.added = {0};
  EXPECT_EQ(found_notice(differences(one.result)), "1 difference found");
}

TEST(ComparePairs, PairsRunToTheLongerDocument) {
  struct Row {
    std::uint64_t old_pages, new_pages, asked;
    std::uint64_t count, pair;
    const char* old_side;  // what a side without a picture says
    const char* new_side;
  };
  // Pairs count from 0 and there are as many as the longer document has pages. With 3 and 5 pages,
  // pair 3 is past the older file's last page, 2, but within the newer one. Asking for 9 gives the
  // last pair, 4.
  const Row rows[] = {
      {3, 5, 3, 5, 3, "No corresponding page", "Page preview unavailable"},
      {3, 5, 9, 5, 4, "No corresponding page", "Page preview unavailable"},
      {352, 2, 351, 352, 351, "Page preview unavailable", "No corresponding page"},
      {352, 2, 1, 352, 1, "Page preview unavailable", "Page preview unavailable"},
      {14, 13, 13, 14, 13, "Page preview unavailable", "No corresponding page"},
      {0, 0, 5, 0, 0, "No corresponding page", "No corresponding page"},
  };
  for (const Row& row : rows) {
    const std::uint64_t count = pair_count(row.old_pages, row.new_pages);
    // With no pages at all the pair must be 0: the count is unsigned, so taking one from it would
    // wrap round to a huge number.
    const std::uint64_t pair = clamp_pair(row.asked, count);
    EXPECT_EQ(count, row.count) << row.old_pages << "/" << row.new_pages;
    EXPECT_EQ(pair, row.pair) << row.old_pages << "/" << row.new_pages;
    EXPECT_EQ(missing_preview_text(pair, row.old_pages), row.old_side) << row.old_pages << "/" << row.new_pages;
    EXPECT_EQ(missing_preview_text(pair, row.new_pages), row.new_side) << row.old_pages << "/" << row.new_pages;
  }
}

TEST(ComparePairs, PreviewScaleKeepsEveryPageWithinTheTextureBounds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    double width, height;
    std::optional<double> scale;
  };
  // A page is shrunk to fit 700 by 1000 and never enlarged. For A0, 700/2384 is about 0.294 and
  // 1000/3370 about 0.297, so the smaller, the width's, is used. Sizes that are zero, negative or
  // not finite give no scale.
  const Row rows[] = {
      {"A0", 2384, 3370, 700.0 / 2384},
      {"US Letter", 612, 792, 1.0},
      {"wide strip", 5000, 100, 700.0 / 5000},
      {"tall strip", 100, 5000, 1000.0 / 5000},
      {"small", 100, 80, 1.0},
      {"no width", 0, 792, std::nullopt},
      {"negative", -612, 792, std::nullopt},
      {"infinite", kInf, 792, std::nullopt},
      {"not a number", std::nan(""), 792, std::nullopt},
  };
  for (const Row& row : rows) {
    const std::optional<float> scale = preview_scale(row.width, row.height);
    ASSERT_EQ(scale.has_value(), row.scale.has_value()) << row.name;
    // The assertion above has shown that both sides agree, so past this line both hold a value.
    if (!scale) continue;
    EXPECT_NEAR(*scale, *row.scale, 1e-6) << row.name;
    // The scale is a float and the size is rounded up, so a side can come out slightly over 700 or
    // 1000. The accepted limits of 710 and 1010 leave room for that.
    const auto w = static_cast<std::uint32_t>(std::ceil(row.width * *scale));
    const auto h = static_cast<std::uint32_t>(std::ceil(row.height * *scale));
    EXPECT_TRUE(preview_fits(w, h)) << row.name << " " << w << "x" << h;
  }
  EXPECT_TRUE(preview_fits(710, 1010));
  EXPECT_FALSE(preview_fits(711, 10));
  EXPECT_FALSE(preview_fits(10, 1011));
  EXPECT_FALSE(preview_fits(0, 10));
}

TEST(CompareFilesChoice, KeepsAnOpenChoiceElseTakesTheFirstOther) {
  using Candidate = CompareDialog::Candidate;
  const std::vector<Candidate> two{{3, "a.pdf"}, {5, "b.pdf"}};
  // Without candidates there is no choice, even if one was held before.
  EXPECT_EQ(CompareDialog::repaired(std::nullopt, {}), std::nullopt);
  EXPECT_EQ(CompareDialog::repaired(5, {}), std::nullopt);
  EXPECT_EQ(CompareDialog::repaired(std::nullopt, two), 3u);
  EXPECT_EQ(CompareDialog::repaired(5, two), 5u);
  // Document 7 isn't among the candidates, so the choice falls back to the first, 3; 5 above is
  // still there and is kept even though it isn't first.
  EXPECT_EQ(CompareDialog::repaired(7, two), 3u);
}

}  // namespace
}  // namespace vl::desktop::compare_ui
