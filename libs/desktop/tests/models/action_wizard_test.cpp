// The Action Wizard's list, editor rules and run texts: which names an
// edited action may take, how saving places it, how step rows move and
// remove steps, steps built from stored parts, and the progress line and
// report of a run.
#include "desktop/models/action_wizard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::desktop::actions_ui {
namespace {

using engine::actions::ActionKind;
using engine::actions::Tag;

// A user's own action with exactly one step; later step counts build on that.
Action saved_action(std::string name) { return Action{std::move(name), "", {ActionKind(Tag::ReversePages)}, false}; }

TEST(ActionWizard, TheListOffersThePresetsThenTheSavedActionsAndKeepsAValidSelection) {
  const std::vector<Action> list = action_list({saved_action("Mine")});
  ASSERT_EQ(list.size(), engine::actions::presets().size() + 1);
  EXPECT_EQ(list.front().name, "Prepare for Distribution");
  EXPECT_TRUE(list.front().built_in);
  EXPECT_EQ(list.back().name, "Mine");
  EXPECT_FALSE(list.back().built_in);
  // selection returns a name that is in the list: the wanted one if present, otherwise that of the
  // first entry. Only an empty list gives nullopt.
  EXPECT_EQ(selection(list, std::string("Mine")), "Mine");
  // A deleted saved action, or none selected: the first action.
  EXPECT_EQ(selection(list, std::string("Gone")), "Prepare for Distribution");
  EXPECT_EQ(selection(list, std::nullopt), "Prepare for Distribution");
  EXPECT_EQ(selection({}, std::string("Mine")), std::nullopt);
}

// Built-in names and the other saved actions' names are taken, with or
// without spaces around them; an edited action keeps its own name.
TEST(ActionWizard, AnEditedActionMayNotTakeAnotherActionsName) {
  const std::vector<Action> saved = {saved_action("Weekly"), saved_action("Monthly")};
  struct Case {
    const char* what;
    // The name the action is stored under, or nullopt for one not saved yet. It is what lets an
    // edited action keep its own name without clashing with itself.
    std::optional<std::string> saved_name;
    std::string name;
    std::size_t steps;
    bool taken;
    bool can_save;
  };
  // Names are trimmed and then compared with case respected. " Weekly\t" becomes "Weekly", which
  // equals saved_name and so is free, while "draft review" differs from the preset "Draft Review".
  // Saving also needs a name that is not blank and at least one step, so the "spaces only" and "no
  // steps" cases are not taken and still cannot be saved.
  const Case cases[] = {
      {"a new name", std::nullopt, "Quarterly", 1, false, true},
      {"a preset's name", std::nullopt, "Draft Review", 1, true, false},
      {"a preset's name in spaces", std::string("Weekly"), "  Draft Review ", 1, true, false},
      {"another saved action's name", std::string("Weekly"), "Monthly", 1, true, false},
      {"a new action with a saved name", std::nullopt, "Weekly", 1, true, false},
      {"its own name", std::string("Weekly"), "Weekly", 1, false, true},
      {"its own name in spaces", std::string("Weekly"), " Weekly\t", 1, false, true},
      {"spaces only", std::nullopt, "   ", 1, false, false},
      {"no steps", std::nullopt, "Quarterly", 0, false, false},
      {"a preset's name in another case", std::nullopt, "draft review", 1, false, true},
  };
  for (const Case& c : cases) {
    ActionEditor editor;
    editor.saved_name = c.saved_name;
    editor.action.name = c.name;
    editor.action.steps.assign(c.steps, ActionKind(Tag::RotateClockwise));
    EXPECT_EQ(name_taken(editor, saved), c.taken) << c.what;
    EXPECT_EQ(can_save(editor, saved), c.can_save) << c.what;
  }
}

TEST(ActionWizard, SavingReplacesTheEditedActionInPlaceAndAppendsANewOne) {
  std::vector<Action> saved = {saved_action("A"), saved_action("B"), saved_action("C")};
  // The editor remembers "B" as the saved name, which is how save_editor finds the entry to
  // replace after the action has been renamed.
  ActionEditor edited = edit_saved(saved[1]);
  edited.action.name = "  Bee ";
  edited.action.steps.push_back(ActionKind(Tag::Sanitize));
  // Returns the name as stored, with the spaces trimmed, so the caller can select the action under
  // it.
  EXPECT_EQ(save_editor(edited, saved), "Bee");
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].name, "Bee");
  // The one step from saved_action plus the Sanitize step added in the editor.
  EXPECT_EQ(saved[1].steps.size(), 2u);
  EXPECT_EQ(saved[2].name, "C");

  // "Customize selected template" on Draft Review: a new action of its
  // steps, named "{name} copy", saved after the others.
  const std::vector<Action> listed = action_list({});
  // The list is kept in a local variable because draft is used down to the end of the test and
  // must not outlive the action it points to.
  const Action* draft = find_action(listed, "Draft Review");
  ASSERT_NE(draft, nullptr);
  const ActionEditor copy = customized(*draft);
  // No saved name marks the copy as new, so saving appends it as the fourth entry instead of
  // replacing one.
  EXPECT_EQ(copy.saved_name, std::nullopt);
  EXPECT_EQ(copy.action.name, "Draft Review copy");
  EXPECT_FALSE(copy.action.built_in);
  EXPECT_FALSE(name_taken(copy, saved));
  EXPECT_EQ(save_editor(copy, saved), "Draft Review copy");
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[3].steps, draft->steps);
  // Were the preset's mark carried over, the user's copy would count as one of the built-in
  // actions.
  EXPECT_FALSE(saved[3].built_in);
  // Customising it again gives a name that is taken now.
  EXPECT_TRUE(name_taken(customized(*draft), saved));
}

TEST(ActionWizard, StepRowsSwapNeighboursAndRemoveSteps) {
  // Three different steps, so that each wrong order or wrong removal gives a different list.
  const Step a(Tag::RotateClockwise), b(Tag::ReversePages), c(Tag::Sanitize);
  struct Case {
    const char* what;
    StepRequest request;
    std::vector<Step> after;
  };
  // Positions count from 0 and a move names the old and the new one. MoveStep{0, 1} turns a, b, c
  // into b, a, c. Position 3 is one past the end of three steps, so both requests that use it
  // leave the list as it was.
  const Case cases[] = {
      {"down", MoveStep{0, 1}, {b, a, c}},
      {"up", MoveStep{2, 1}, {a, c, b}},
      {"remove the middle", RemoveStep{1}, {a, c}},
      {"remove the last", RemoveStep{2}, {a, b}},
      {"down past the end", MoveStep{2, 3}, {a, b, c}},
      {"remove past the end", RemoveStep{3}, {a, b, c}},
  };
  for (const Case& row : cases) {
    // Built anew for each row, since apply edits the steps in place and the rows must not affect
    // one another.
    std::vector<Step> steps = {a, b, c};
    apply(steps, row.request);
    EXPECT_EQ(steps, row.after) << row.what;
  }
}

TEST(ActionWizard, StepsAreBuiltFromAKnownKindIdAndItsText) {
  EXPECT_EQ(step_from_parts("  ", std::nullopt), std::nullopt);
  EXPECT_EQ(step_from_parts("", "x"), std::nullopt);
  EXPECT_EQ(step_from_parts("spin", std::nullopt), std::nullopt);
  // The id is trimmed before the lookup, and a text given to a kind that takes none is dropped
  // instead of making the step invalid.
  EXPECT_EQ(step_from_parts(" reverse_pages ", "ignored"), ActionKind(Tag::ReversePages));
  // A kind that takes a text gets an empty one when none was stored, so the step is still valid.
  const std::optional<Step> footer = step_from_parts("add_footer", std::nullopt);
  // An assertion, because the lines below dereference the optional.
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->text(), std::string());
  EXPECT_EQ(step_from_parts("add_watermark", "DRAFT")->text(), "DRAFT");
  // A step's text follows its label; an empty text adds nothing.
  EXPECT_EQ(step_detail(*footer), "Add footer");
  EXPECT_EQ(step_detail(*step_from_parts("add_footer", "p. 1")), "Add footer: p. 1");
  EXPECT_EQ(step_detail(ActionKind(Tag::RotateHalfTurn)), "Rotate all pages 180 degrees");
}

TEST(ActionWizard, ARunShowsTheFileAtWorkAndEndsWithItsReport) {
  struct Progress {
    std::uint64_t done, total;
    const char* text;
  };
  // The file at work is done + 1, held to the total, and the total counts as at least 1. With 2 of
  // 3 done it is file 3; with 3 of 3 done the sum 4 is cut back to 3; 0 of 0 reads as file 1 of 1.
  const Progress progress[] = {
      {0, 3, "Running action\u2026 file 1 of 3"},
      {2, 3, "Running action\u2026 file 3 of 3"},
      {3, 3, "Running action\u2026 file 3 of 3"},  // ended, the report not yet shown
      {0, 0, "Running action\u2026 file 1 of 1"},
  };
  for (const Progress& p : progress) EXPECT_EQ(progress_text(p.done, p.total), p.text) << p.done << "/" << p.total;

  struct Report {
    RunTally tally;
    const char* text;
  };
  // The number counts successes only, so two failures and nothing else read "0 files done". The
  // "failed:" part appears only when there are failures, joined by semicolons, and the singular is
  // used for exactly one file.
  const Report reports[] = {
      {{1, {}}, "Rotate Scans Clockwise: 1 file done"},
      {{3, {}}, "Rotate Scans Clockwise: 3 files done"},
      {{0, {}}, "Rotate Scans Clockwise: 0 files done"},
      {{2, {"b.pdf: not a PDF"}}, "Rotate Scans Clockwise: 2 files done; failed: b.pdf: not a PDF"},
      {{0, {"a.pdf: x", "b.pdf: y"}}, "Rotate Scans Clockwise: 0 files done; failed: a.pdf: x; b.pdf: y"},
  };
  for (const Report& r : reports) EXPECT_EQ(run_report("Rotate Scans Clockwise", r.tally), r.text);
  // The ordinary run report is placed in brackets, so the files finished before the stop are still
  // told to the user.
  EXPECT_EQ(stopped_report("Mine", {1, {}}), "The action stopped unexpectedly (Mine: 1 file done)");
}

}  // namespace
}  // namespace vl::desktop::actions_ui
