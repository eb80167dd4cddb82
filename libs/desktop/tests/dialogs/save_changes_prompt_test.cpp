// The save-changes prompt and the closing workflow on their own: what each
// answer closes, saves or keeps, with the tabs closed for real, also when
// the question comes over an open dialog.
#include <gtest/gtest.h>

#include <memory>

#include "desktop/requests/closing.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/requests/files.hpp"
#include "dialogs/save_changes/save_changes_prompt.hpp"
#include "support/toolkit_windows.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/closing/closing_workflow.hpp"

namespace vl::desktop {
namespace {

// A dialog left open when the window is asked to close.
class LeftOpen final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.about"; }
  DialogKind kind() const override { return DialogKind::About; }
  DialogFrame frame() const override { return {"left_open"}; }
  Answer body(Ctx& ctx) override {
    ctx.widgets().label("The open dialog");
    return Answer::Open;
  }
  void cancelled(Ctx&) override { ++cancelled_; }
  int cancelled_ = 0;
};

struct ClosingFlow : ::testing::Test {
  ClosingFlow() {
    h.ctx().requests().answer<CloseTab>([this](Ctx&, CloseTab asked) { h.close_tab(asked.index); });
    h.ctx().requests().answer<SaveThenClose>([this](Ctx&, SaveThenClose asked) { saves.push_back(asked.index); });
  }
  // A tab with one unsaved change.
  engine::DocumentId open_changed(std::string name) {
    const auto id = h.open(std::move(name), testkit::pdf(testkit::document("", 2)));
    EXPECT_TRUE(id);
    EXPECT_TRUE(h.engine().apply(*id, engine::RotatePages{{0}, 90}).ok());
    return *id;
  }
  bool asks_about(const std::string& name) {
    return shows_label(h.tree(), "Save changes to \u201c" + name + "\u201d before closing?");
  }
  std::size_t tabs() { return h.engine().documents().size(); }
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = enabled_widget(h.tree(), "Button", label);
    ASSERT_TRUE(id) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }

  test::UnitHarness h;
  std::shared_ptr<CloseQuestion> question = std::make_shared<CloseQuestion>();
  SaveChangesPrompt* prompt = h.add<SaveChangesPrompt>(question);
  ClosingWorkflow* closing = h.add<ClosingWorkflow>(question);
  LeftOpen* dialog = h.add<LeftOpen>();
  std::vector<std::size_t> saves;
};

TEST_F(ClosingFlow, AQuitOverAnOpenDialogAsksInViewAndCancelBringsTheDialogBack) {
  open_changed("a.pdf");
  h.ctx().dialogs().open(Dialog{DialogKind::About});
  h.frame();
  h.frame();
  ASSERT_TRUE(test::on_screen("left_open"));
  ASSERT_TRUE(h.ask(RequestQuit{}));
  for (int frame = 0; frame < 4; ++frame) h.frame();
  EXPECT_TRUE(asks_about("a.pdf"));
  EXPECT_TRUE(test::on_screen("save_prompt"));
  EXPECT_TRUE(test::centred("save_prompt"));
  EXPECT_FALSE(test::on_screen("left_open"));
  click("Cancel");
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_FALSE(test::on_screen("save_prompt"));
  EXPECT_TRUE(test::on_screen("left_open"));
  EXPECT_EQ(h.dialog(), DialogKind::About);
  EXPECT_EQ(dialog->cancelled_, 0);
  EXPECT_EQ(tabs(), 1u);
  // The keys are the question's while it is asked: Escape answers Cancel
  // and leaves the dialog as it was.
  ASSERT_TRUE(h.ask(RequestQuit{}));
  h.frame();
  h.frame();
  ASSERT_TRUE(prompt->waiting(h.ctx()));
  h.press(shell::Key::Escape);
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_EQ(h.dialog(), DialogKind::About);
  EXPECT_EQ(dialog->cancelled_, 0);
  EXPECT_EQ(tabs(), 1u);
}

TEST_F(ClosingFlow, EscapeCancelsTheCloseAndLosesNothing) {
  const engine::DocumentId id = open_changed("two.pdf");
  ASSERT_TRUE(h.run("file.close").ok());
  h.frame();
  ASSERT_TRUE(prompt->waiting(h.ctx()));
  EXPECT_TRUE(asks_about("two.pdf"));
  h.press(shell::Key::Escape);
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_FALSE(asks_about("two.pdf"));
  ASSERT_EQ(tabs(), 1u);
  EXPECT_TRUE(h.engine().document(id)->changed());
  EXPECT_TRUE(saves.empty());
}

// Undone back to the opened state the document has nothing to save: it
// closes without asking; redone, it asks again.
TEST_F(ClosingFlow, ADocumentUndoneToItsOpenedStateClosesWithoutAsking) {
  const engine::DocumentId id = open_changed("undone.pdf");
  ASSERT_TRUE(h.engine().undo(id).ok());
  ASSERT_TRUE(h.engine().redo(id).ok());
  ASSERT_TRUE(h.run("file.close").ok());
  h.frame();
  ASSERT_TRUE(prompt->waiting(h.ctx()));
  h.press(shell::Key::Escape);
  ASSERT_EQ(tabs(), 1u);
  ASSERT_TRUE(h.engine().undo(id).ok());
  ASSERT_TRUE(h.run("file.close").ok());
  h.frame();
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_EQ(tabs(), 0u);
}

TEST_F(ClosingFlow, EachButtonDoesItsPart) {
  const struct {
    const char* button;
    std::size_t tabs_left;
    std::vector<std::size_t> saves;
  } cases[] = {
      {"Don't save", 0, {}}, {"Cancel", 1, {}}, {"Save", 1, {0}},  // the save closes the tab once it is written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    while (tabs() > 0) h.close_tab(0);
    saves.clear();
    open_changed("two.pdf");
    ASSERT_TRUE(h.run("file.close").ok());
    h.frame();
    click(c.button);
    EXPECT_FALSE(prompt->waiting(h.ctx()));
    EXPECT_EQ(tabs(), c.tabs_left);
    EXPECT_EQ(saves, c.saves);
  }
}

TEST_F(ClosingFlow, QuitAsksAboutEachUnsavedDocumentInTurnAndEscapeStopsIt) {
  open_changed("a.pdf");
  ASSERT_TRUE(h.open("clean.pdf", testkit::pdf(testkit::document("", 1))));
  const engine::DocumentId b = open_changed("b.pdf");
  ASSERT_TRUE(h.ask(RequestQuit{}));
  h.frame();
  EXPECT_TRUE(asks_about("a.pdf"));
  click("Don't save");
  EXPECT_EQ(tabs(), 2u);
  EXPECT_TRUE(asks_about("b.pdf"));
  h.press(shell::Key::Escape);
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_FALSE(closing->quit_confirmed());
  ASSERT_EQ(tabs(), 2u);
  EXPECT_TRUE(h.engine().document(b)->changed());
  // Asked again, the last unsaved one closes and the quit is confirmed.
  ASSERT_TRUE(h.ask(RequestQuit{}));
  h.frame();
  EXPECT_TRUE(asks_about("b.pdf"));
  click("Don't save");
  EXPECT_TRUE(closing->quit_confirmed());
  EXPECT_EQ(tabs(), 1u);  // an unchanged tab needs no question
}

TEST_F(ClosingFlow, ThePromptShowsTheTabItAsksAbout) {
  open_changed("a.pdf");
  ASSERT_TRUE(h.open("clean.pdf", testkit::pdf(testkit::document("", 1))));
  open_changed("b.pdf");
  ASSERT_TRUE(h.open("last.pdf", testkit::pdf(testkit::document("", 1))));
  ASSERT_EQ(h.ctx().tabs().active(), 3u);
  ASSERT_TRUE(h.ask(RequestQuit{}));
  h.frame();
  EXPECT_TRUE(asks_about("a.pdf"));
  EXPECT_EQ(h.ctx().tabs().active(), 0u);
  click("Don't save");
  EXPECT_TRUE(asks_about("b.pdf"));
  EXPECT_EQ(h.ctx().tabs().active(), 1u);  // a.pdf went: b.pdf is the second tab now
  h.press(shell::Key::Escape);
  // Closing one tab that is not the active one shows it too.
  h.ctx().tabs().activate(0);
  ASSERT_TRUE(h.ask(CloseTabAsking{1}));
  h.frame();
  EXPECT_TRUE(asks_about("b.pdf"));
  EXPECT_EQ(h.ctx().tabs().active(), 1u);
}

TEST_F(ClosingFlow, ALongNameIsShortenedInTheMiddle) {
  const std::string name = std::string(70, 'a') + std::string(26, 'z') + ".pdf";  // 100 characters
  open_changed(name);
  ASSERT_TRUE(h.run("file.close").ok());
  h.frame();
  EXPECT_TRUE(asks_about(std::string(59, 'a') + "\u2026" + std::string(16, 'z') + ".pdf"));
  EXPECT_FALSE(asks_about(name));
}

TEST_F(ClosingFlow, ADocumentGoneWhileAskedAboutCountsAsNotSaved) {
  open_changed("two.pdf");
  ASSERT_TRUE(h.run("file.close").ok());
  h.close_tab(0);
  h.frame();
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_TRUE(saves.empty());
  EXPECT_FALSE(h.notice());
}

}  // namespace
}  // namespace vl::desktop
