// Closing with unsaved changes: the save prompt's rules, its answers for
// one tab, every tab and the window, and the commands queued for the next
// frame that run only for the document they were asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/core/app.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/save_changes/save_prompt_rules.hpp"
#include "platform/whole_file.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/closing/closing_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ClosePrompt, LongNamesKeepTheirStartAndEnd) {
  const std::string hundred = repeat("a", 50) + repeat("b", 50);
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {repeat("x", 80), repeat("x", 80)},  // exactly 80: whole
      {hundred, repeat("a", 50) + repeat("b", 9) + "\u2026" + repeat("b", 20)},
      // Characters, not bytes: 81 two-byte letters are cut, 80 are not.
      {repeat("\u00e9", 80), repeat("\u00e9", 80)},
      {repeat("\u00e9", 81), repeat("\u00e9", 59) + "\u2026" + repeat("\u00e9", 20)},
  };
  for (const auto& c : cases) EXPECT_EQ(elide_middle(c.name, kPromptNameCharacters), c.shown) << c.name;
}

TEST(ClosePrompt, ElidingKeepsAQuarterAtTheEndAndCutsBetweenCharacters) {
  const struct {
    std::string text;
    std::size_t max;
    std::string shown;
  } cases[] = {
      {"abcdefghij", 8, "abcde\u2026ij"},  // 8 - 2 - 1 first, 2 last
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 3, "ab\u2026"},  // a quarter of 3 is nothing
      {"abcdefghij", 1, "\u2026"},
      {"abcdefghij", 0, ""},
      // Three- and four-byte characters are never split.
      {repeat("\u20ac", 6) + repeat("\U0001F600", 6), 8, repeat("\u20ac", 5) + "\u2026" + repeat("\U0001F600", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(elide_middle(c.text, c.max), c.shown) << c.text << " " << c.max;
}

TEST(ClosePrompt, KeysAnswerWithoutAClick) {
  const struct {
    PromptKeys keys;
    std::optional<CloseChoice> choice;
  } cases[] = {
      {{.enter = true}, CloseChoice::Save},
      {{.escape = true}, CloseChoice::Cancel},
      {{.command = true, .d = true}, CloseChoice::DontSave},
      {{.alt = true, .d = true}, CloseChoice::DontSave},
      {{.alt = true, .n = true}, CloseChoice::DontSave},
      {{.d = true}, std::nullopt},                   // D alone types a letter
      {{.command = true, .n = true}, std::nullopt},  // Command+N is not Alt+N
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_key_choice(c.keys), c.choice);
}

TEST(QueuedCommands, RunOnlyForTheDocumentTheyWereQueuedFor) {
  const std::vector<QueuedCommand> queue = {{"a", 1}, {"b", 2}, {"c", std::nullopt}, {"d", 1}};
  const struct {
    std::optional<engine::DocumentId> active;
    bool may_run;
    std::vector<std::string> run;
  } cases[] = {
      {1, true, {"a", "d"}},        // in queue order
      {2, true, {"b"}},             // the user switched tabs
      {std::nullopt, true, {"c"}},  // none then and none now
      {7, true, {}},                // their document is gone
      {1, false, {}},               // a prompt is up: all dropped
  };
  for (const auto& c : cases) EXPECT_EQ(commands_to_run(queue, c.active, c.may_run), c.run);
}

// A file of three pages opened in an application with a recovery folder.
struct Fixture {
  Fixture() {
    EXPECT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 3))));
    app.ctx().requests().ask(app.ctx(),
                             StartRecovery{std::make_shared<RecoveryFolder>(scratch / "Recovery", ::getpid())});
  }
  engine::DocumentId open_and_edit(const fs::path& path) {
    test::open_file(app, path.string());
    const engine::DocumentId id = app.documents().back().id;
    EXPECT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
    return id;
  }
  std::size_t copies() const {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scratch / "Recovery", error)) {
      count += entry.path().extension() == ".json";
    }
    return count;
  }
  testkit::ScratchDir scratch;
  fs::path file = scratch / "three.pdf";
  App app{register_units};
};

TEST(Closing, TabWithChangesAsksAndEachAnswerDoesItsPart) {
  Fixture f;
  const auto before = platform::read_whole_file(f.file);
  ASSERT_TRUE(before.ok());
  const engine::DocumentId id = f.open_and_edit(f.file);
  ASSERT_TRUE(test::write_recovery_copies(f.app));
  ASSERT_EQ(f.copies(), 1u);

  ASSERT_TRUE(f.app.command_enabled("file.close"));
  ASSERT_TRUE(f.app.run_command("file.close").ok());
  EXPECT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(CloseDocument{id}));
  EXPECT_EQ(f.app.documents().size(), 1u);
  // Cancel keeps the tab, its changes and its copy.
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::Cancel);
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().prompt());
  ASSERT_EQ(f.app.documents().size(), 1u);
  EXPECT_TRUE(f.app.engine().document(id)->changed());
  EXPECT_EQ(f.copies(), 1u);
  // Don't save closes it, leaves the file as it was and drops the copy.
  f.app.unit<ClosingWorkflow>().close_document(f.app.ctx(), 0);
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::DontSave);
  EXPECT_TRUE(f.app.documents().empty());
  EXPECT_EQ(f.copies(), 0u);
  const auto after = platform::read_whole_file(f.file);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(*after.value(), *before.value());
}

TEST(Closing, SaveWritesTheFileAndThenCloses) {
  Fixture f;
  f.open_and_edit(f.file);
  ASSERT_TRUE(f.app.engine().apply(f.app.documents()[0].id, engine::DeletePages{{2}}).ok());
  f.app.unit<ClosingWorkflow>().close_document(f.app.ctx(), 0);
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::Save);
  EXPECT_TRUE(f.app.documents().empty());
  ASSERT_TRUE(f.app.notice());
  // Deleted pages leave objects behind: the file is written anew.
  EXPECT_EQ(f.app.notice()->text, "Saved three.pdf; the file was written anew, with no earlier revisions");
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", f.file.string()}).exited_with(0));
  EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", f.file.string()}).out, "2\n");

  // A save that fails keeps the tab open and ends the closing.
  const fs::path gone = f.scratch / "gone";
  fs::create_directory(gone);
  ASSERT_TRUE(testkit::write_file(gone / "a.pdf", *testkit::pdf(testkit::document("", 1))));
  f.open_and_edit(gone / "a.pdf");
  fs::remove_all(gone);
  f.app.unit<ClosingWorkflow>().close_document(f.app.ctx(), 0);
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::Save);
  EXPECT_EQ(f.app.documents().size(), 1u);
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().prompt());
}

TEST(Closing, QuitAsksAboutEachUnsavedDocumentInTurn) {
  Fixture f;
  const fs::path second = f.scratch / "second.pdf", clean = f.scratch / "clean.pdf";
  ASSERT_TRUE(testkit::write_file(second, *testkit::pdf(testkit::document("", 1))));
  ASSERT_TRUE(testkit::write_file(clean, *testkit::pdf(testkit::document("", 1))));
  f.open_and_edit(f.file);
  test::open_file(f.app, clean.string());
  f.open_and_edit(second);
  ASSERT_EQ(f.app.documents().size(), 3u);
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().request_quit(f.app.ctx()));
  EXPECT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(Quit{}));
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::DontSave);
  // The first is closed; the question comes again for the next one.
  EXPECT_EQ(f.app.documents().size(), 2u);
  EXPECT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(Quit{}));
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().quit_confirmed());
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::Cancel);
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().quit_confirmed());
  EXPECT_EQ(f.app.documents().size(), 2u);
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().request_quit(f.app.ctx()));
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::DontSave);
  EXPECT_TRUE(f.app.unit<ClosingWorkflow>().quit_confirmed());
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().prompt());
  EXPECT_EQ(f.app.documents().size(), 1u);  // the clean one stays for the last session
}

TEST(Closing, CloseAllClosesTheCleanTabsAndAsksAboutTheRest) {
  Fixture f;
  // One tab per file: three files.
  const fs::path before = f.scratch / "before.pdf", after = f.scratch / "after.pdf";
  fs::copy_file(f.file, before);
  fs::copy_file(f.file, after);
  test::open_file(f.app, before.string());
  const engine::DocumentId edited = f.open_and_edit(f.file);
  test::open_file(f.app, after.string());
  ASSERT_TRUE(f.app.run_command("file.close_all").ok());
  ASSERT_EQ(f.app.documents().size(), 1u);
  EXPECT_EQ(f.app.documents()[0].id, edited);
  EXPECT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(CloseAll{}));
  f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), CloseChoice::DontSave);
  EXPECT_TRUE(f.app.documents().empty());
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().prompt());
  EXPECT_FALSE(f.app.unit<ClosingWorkflow>().quit_confirmed());
}

TEST(Closing, WindowCloseButtonWaitsForThePromptAndKeysAnswerIt) {
  Fixture f;
  shell::TestShell shell;
  f.open_and_edit(f.file);
  shell.send({shell::CloseRequested{}});
  shell.pump_until_idle(f.app);
  EXPECT_FALSE(shell.closed());
  EXPECT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(Quit{}));
  // Alt+N answers "Don't save"; the window then closes.
  shell.send({shell::KeyEvent{shell::Key::N, true, false, {.alt = true}}});
  shell.send({shell::KeyEvent{shell::Key::N, false, false, {.alt = true}}});
  shell.pump_until_idle(f.app);
  EXPECT_TRUE(f.app.documents().empty());
  EXPECT_TRUE(shell.closed());
}

// The quit waits for the answer about the document it asked about: an undo
// that leaves that document unchanged while the prompt shows neither
// answers the prompt nor lets the window close under it.
TEST(Closing, AQuitWaitsForItsAnswerWhenAnUndoClearsTheChange) {
  const struct {
    CloseChoice answer;
    bool closes;
  } cases[] = {
      {CloseChoice::Cancel, false},
      {CloseChoice::DontSave, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    Fixture f;
    shell::TestShell shell;
    const engine::DocumentId id = f.open_and_edit(f.file);
    shell.send({shell::CloseRequested{}});
    shell.pump_until_idle(f.app);
    ASSERT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(Quit{}));
    ASSERT_TRUE(f.app.engine().undo(id).ok());
    ASSERT_FALSE(f.app.engine().document(id)->changed());
    shell.request_repaint();
    shell.pump_until_idle(f.app);
    EXPECT_FALSE(shell.closed());
    EXPECT_EQ(f.app.unit<ClosingWorkflow>().prompt(), ClosePrompt(Quit{}));
    EXPECT_EQ(f.app.documents().size(), 1u);
    f.app.unit<ClosingWorkflow>().answer(f.app.ctx(), c.answer);
    shell.request_repaint();
    shell.pump_until_idle(f.app);
    EXPECT_EQ(shell.closed(), c.closes);
    EXPECT_FALSE(f.app.unit<ClosingWorkflow>().prompt());
  }
}

TEST(Closing, QueuedCommandIsDroppedWhenAnotherTabBecameActive) {
  Fixture f;
  shell::TestShell shell;
  const fs::path other = f.scratch / "other.pdf";
  fs::copy_file(f.file, other);
  test::open_file(f.app, f.file.string());
  test::open_file(f.app, other.string());
  shell.request_repaint();
  shell.pump_until_idle(f.app);
  f.app.ctx().tabs().activate(0);
  f.app.ctx().commands().queue(f.app.ctx(), "file.close");
  f.app.ctx().tabs().activate(1);  // switched before the next frame
  shell.request_repaint();
  shell.pump_until_idle(f.app);
  EXPECT_EQ(f.app.documents().size(), 2u);
  f.app.ctx().commands().queue(f.app.ctx(), "file.close");
  shell.request_repaint();
  shell.pump_until_idle(f.app);
  EXPECT_EQ(f.app.documents().size(), 1u);
}

}  // namespace
}  // namespace vl::desktop
