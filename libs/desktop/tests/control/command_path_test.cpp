// The one path every command runs through: an action that throws is
// reported and what it applied before is undone; a command that may not
// run says why; a shortcut belongs to one command.
#include <gtest/gtest.h>

#include <stdexcept>

#include "command_table/commands.hpp"
#include "control_test_support.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "engine/limits.hpp"
#include "locked_pdf.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using test::ControlFixture;

// Each call builds the bytes anew, so documents opened from them share nothing. The refusal table
// also takes this function by name and calls it only for the cases that want a tab.
engine::FileBytes two_pages() { return testkit::pdf(testkit::document("", 2)); }

// The tab is a position in documents(), turned into an engine id first. Nothing is checked on the
// way, so the tab must exist and its document must have a page.
std::uint16_t first_rotation(const App& app, std::size_t tab) {
  return app.engine().document(app.documents()[tab].id)->view().pages[0].rotation;
}

// The number of steps that could still be undone, read from the engine's own history rather than
// from what any command reports.
std::size_t undo_steps(const App& app, std::size_t tab) {
  return app.engine().document(app.documents()[tab].id)->parsed()->undo.size();
}

struct Failing {
  const char* name;
  // These steps go straight to the engine and turn only the second page, so the first page still
  // stands at 0 when the action starts.
  std::size_t earlier_steps;  // applied before the command runs
  int edits;                  // first pages the action rotates before it throws: of a, then of b too
  // Called last in the action. It is a function rather than a stored exception so that a case can
  // throw anything, even a plain int.
  std::function<void()> fail;
  // The text expected in the notice's parentheses: what() for a standard exception, "unknown
  // error" for anything else.
  const char* reported;
  // Undo takes back the action's edit but cannot bring back a step the full history dropped to
  // make room for it. With kMaxUndoSteps steps before the run, one fewer is left after it.
  std::size_t lost = 0;  // oldest steps the full history let go for the action's edit
};

// Each case opens two documents, gives the first some history, runs an action that edits and then
// throws, and checks that only the action's own edits are gone. Two documents are needed to show
// that the undoing is not limited to the active tab.
TEST(CommandPath, AnActionThatThrowsIsReportedAndWhatItAppliedIsUndone) {
  const Failing cases[] = {
      {"after its first engine call", 0, 1, [] { throw std::runtime_error("boom"); }, "boom"},
      {"after edits to two documents", 0, 2, [] { throw std::runtime_error("boom"); }, "boom"},
      {"after its edits, with earlier steps kept", 2, 2, [] { throw std::runtime_error("boom"); }, "boom"},
      {"with the history full", engine::kMaxUndoSteps, 2, [] { throw std::logic_error("full"); }, "full", 1},
      {"with something that is no exception", 1, 2, [] { throw 7; }, "unknown error"},
      {"before any edit", 1, 0, [] { throw std::runtime_error("early"); }, "early"},
  };
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.name);
    App app{register_units};
    Ctx& ctx = app.ctx();
    CommandTable commands;
    ASSERT_TRUE(test::open_pdf_bytes(app, "a.pdf", std::nullopt, two_pages(), std::nullopt).ok());
    ASSERT_TRUE(test::open_pdf_bytes(app, "b.pdf", std::nullopt, two_pages(), std::nullopt).ok());
    const engine::DocumentId a = app.documents()[0].id;
    const engine::DocumentId b = app.documents()[1].id;
    for (std::size_t i = 0; i < c.earlier_steps; ++i)
      ASSERT_TRUE(app.engine().apply(a, engine::RotatePages{{1}, 90}).ok());
    // Read after the earlier steps rather than worked out, since the value depends on how many of
    // them the case applied. It must be the same after the failure.
    const std::uint16_t second_page = app.engine().document(a)->view().pages[1].rotation;
    const std::size_t steps = undo_steps(app, 0);
    // The null second member means the command brings no rule of its own, so the open document is
    // enough for it to run.
    ASSERT_TRUE(commands.add("comment.attach", {[&](Ctx& inner) {
                                                  if (c.edits >= 1) {
                                                    ASSERT_TRUE(inner.edits().apply(a, engine::RotatePages{{0}, 90}));
                                                    // Shows that the edit really took hold. Without
                                                    // this, the check for 0 after the run would also
                                                    // pass if nothing had been applied. A failed ASSERT
                                                    // returns from the lambda before it throws, and the
                                                    // missing notice then fails the case too.
                                                    ASSERT_EQ(first_rotation(app, 0), 90);
                                                  }
                                                  if (c.edits >= 2) {
                                                    ASSERT_TRUE(inner.edits().apply(b, engine::RotatePages{{0}, 180}));
                                                  }
                                                  c.fail();
                                                },
                                                nullptr}));
    // It ran: the failure is the notice's, not the caller's.
    EXPECT_TRUE(commands.run(ctx, "comment.attach").ok());
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text, "That didn't work: an internal error stopped it (" + std::string(c.reported) +
                                      "). Your documents are unchanged.");
    EXPECT_EQ(first_rotation(app, 0), 0);
    EXPECT_EQ(first_rotation(app, 1), 0);
    // For two earlier steps, 2 - 0 = 2: the action's step is gone and both earlier ones are still
    // there. An undo too many would leave 1.
    EXPECT_EQ(undo_steps(app, 0), steps - c.lost);
    EXPECT_EQ(undo_steps(app, 1), 0u);
    // The earlier steps turned this page, so a change here would mean the undoing reached past the
    // action's own edit.
    EXPECT_EQ(app.engine().document(a)->view().pages[1].rotation, second_page);
  }
}

// The action undoes a step that was there before it ran and then throws. The command path has
// nothing of its own to take back, so it must leave the remaining step alone.
TEST(CommandPath, AStepUndoneMeanwhileIsNotUndoneAgain) {
  App app{register_units};
  CommandTable commands;
  ASSERT_TRUE(test::open_pdf_bytes(app, "a.pdf", std::nullopt, two_pages(), std::nullopt).ok());
  const engine::DocumentId a = app.documents()[0].id;
  // The first page is turned before the second, so the undo inside the action takes the second
  // page's turn. One more undo would set the first page back to 0 and leave no steps, which the
  // last two checks would catch.
  ASSERT_TRUE(app.engine().apply(a, engine::RotatePages{{0}, 90}).ok());
  ASSERT_TRUE(app.engine().apply(a, engine::RotatePages{{1}, 90}).ok());
  ASSERT_TRUE(commands.add("comment.attach", {[&](Ctx&) {
                                                ASSERT_TRUE(app.engine().undo(a).ok());
                                                throw std::runtime_error("after undo");
                                              },
                                              nullptr}));
  EXPECT_TRUE(commands.run(app.ctx(), "comment.attach").ok());
  EXPECT_EQ(first_rotation(app, 0), 90);
  EXPECT_EQ(undo_steps(app, 0), 1u);
}

// The first tab of each case is the one active.
struct Refusal {
  const char* name;
  std::function<engine::FileBytes()> document;  // null: no tab
  const char* command;
  // False leaves the command without an action: it is in the command table but is never added.
  bool has_action;
  // What the command's own rule answers. It plays no part when has_action is false, since the rule
  // is added along with the action.
  bool own_rule;
  const char* reason;
};

// The combined cases fix which reason wins. A missing document comes before the unit's rule, and
// the unit's rule comes before the document's permissions. For edit.undo, "Nothing to undo" is
// given even when there is no document.
TEST(CommandPath, ACommandThatMayNotRunSaysWhy) {
  const char* kSecurity = "The document's security settings don't allow this change";
  const Refusal cases[] = {
      {"no unit runs it", two_pages, "page.rotate", false, true, "page.rotate is disabled right now"},
      {"no document", nullptr, "page.rotate", true, true, "Open a document first"},
      {"its unit holds it back", two_pages, "page.rotate", true, false, "page.rotate is disabled right now"},
      {"page changes not permitted", test::locked_pdf, "page.rotate", true, true, kSecurity},
      {"content editing not permitted", test::locked_pdf, "edit.remove_links", true, true, kSecurity},
      {"comments not permitted", test::locked_pdf, "measure.distance", true, true, kSecurity},
      {"not permitted, and its unit holds it back", test::locked_pdf, "page.rotate", true, false,
       "page.rotate is disabled right now"},
      {"nothing to undo", two_pages, "edit.undo", true, true, "Nothing to undo"},
      {"nothing to undo, and no document", nullptr, "edit.undo", true, true, "Nothing to undo"},
      {"no document, and its unit holds it back", nullptr, "page.rotate", true, false, "Open a document first"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    App app{register_units};
    CommandTable commands;
    if (c.document) {
      const engine::FileBytes bytes = c.document();
      ASSERT_TRUE(bytes);
      ASSERT_TRUE(test::open_pdf_bytes(app, "doc.pdf", std::nullopt, bytes, std::nullopt).ok());
    }
    int ran = 0;
    if (c.has_action) {
      ASSERT_TRUE(commands.add(c.command, {[&](Ctx&) { ++ran; }, [&](const Ctx&) { return c.own_rule; }}));
    }
    // enabled() and run() must agree, so that a command shown as unavailable is also refused when
    // it is called directly.
    EXPECT_FALSE(commands.enabled(app.ctx(), c.command));
    const auto refused = commands.run(app.ctx(), c.command);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), c.reason);
    // The counter shows that the refusal came before the action and not after it.
    EXPECT_EQ(ran, 0);
  }
}

// Here the refusal is read through the channel, which gives the general "disabled right now" text
// where run() itself would name the security settings.
TEST_F(ControlFixture, TheChannelNamesACommandTheDocumentsPermissionsHoldBack) {
  const engine::FileBytes locked = test::locked_pdf();
  ASSERT_TRUE(locked);
  ASSERT_TRUE(test::open_pdf_bytes(app_, "locked.pdf", std::nullopt, locked, std::nullopt).ok());
  // Makes sure the command has an action in the fixture's app, so the refusal below comes from the
  // permissions and not from a command nobody handles.
  ASSERT_TRUE(app_.ctx().commands().has("page.rotate"));
  EXPECT_EQ(error("ui.command", {{"id", "page.rotate"}}), "page.rotate is disabled right now");
  EXPECT_EQ(first_rotation(app_, 0), 0);
}

TEST(CommandPath, AShortcutBelongsToTheFirstCommandThatWantsIt) {
  using command_table::Shortcut;
  // A small table of its own, so the result does not depend on the app's real shortcuts. The rows
  // share the key K and differ in modifiers, except for the first two, which clash outright, and
  // the last, which has none.
  const command_table::Command rows[] = {
      {"View", "a.first", "First", "x", Shortcut{"K", true, false, false}, {}, true},
      {"View", "b.second", "Second", "x", Shortcut{"K", true, false, false}, {}, true},
      {"View", "c.shifted", "Shifted", "x", Shortcut{"K", true, true, false}, {}, true},
      {"View", "d.plain", "Plain", "x", Shortcut{"K", false, false, false}, {}, true},
      {"View", "e.none", "None", "x", std::nullopt, {}, true},
  };
  CommandTable commands(rows);
  const auto run = [](Ctx&) {};
  EXPECT_TRUE(commands.add("a.first", {run, nullptr}));
  // Losing the shortcut costs the command its whole registration: it is missing from handled()
  // below, not merely listed without a key.
  EXPECT_FALSE(commands.add("b.second", {run, nullptr}));
  EXPECT_TRUE(commands.add("c.shifted", {run, nullptr}));
  EXPECT_TRUE(commands.add("d.plain", {run, nullptr}));
  EXPECT_TRUE(commands.add("e.none", {run, nullptr}));
  // This id is in the app's own table but not in the rows given here, and only the given rows
  // count.
  EXPECT_FALSE(commands.add("file.open", {run, nullptr}));
  // Refusals are kept as texts in the order they happened. The outer parentheses stop the macro
  // from splitting the braced list at its comma.
  EXPECT_EQ(commands.refused(), (std::vector<std::string>{"b.second: shortcut Ctrl+K is a.first's",
                                                          "file.open: not in the command table"}));
  EXPECT_EQ(commands.handled(), (std::vector<std::string_view>{"a.first", "c.shifted", "d.plain", "e.none"}));
}

}  // namespace
}  // namespace vl::desktop
