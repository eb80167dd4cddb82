// The commands of the menus and the palette that act on the whole open
// document, run as the window runs them, on real files: each leaves the
// document, the panels or the workspace as it says, through the same
// engine edits the command line makes.
#include <gtest/gtest.h>
#include "desktop/models/organise_state.hpp"

#include <functional>

#include "app_window_fixture.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

class DocumentCommands : public test::AppWindowFixture {
 protected:
  // False when the corpus is not on this machine.
  bool open(const std::string& name) {
    const fs::path file = testkit::corpus_dir() / name;
    if (!fs::exists(file)) return false;
    test::open_file(app_, file.string());
    settle();
    return app_.active_view() != nullptr;
  }
  const engine::Document& document() { return *app_.engine().document(app_.active_view()->id); }
  void run(std::string_view id) {
    const base::Status<std::string> ran = app_.run_command(id);
    EXPECT_TRUE(ran.ok()) << id << ": " << (ran.ok() ? "" : ran.error());
    settle();
  }
};

// Each command on a file that has what it works on, what it leaves, and
// that one Undo takes its change back.
TEST_F(DocumentCommands, WholeDocumentEditsChangeItOnceAndUndoAsOneStep) {
  struct Row {
    const char* command;
    const char* file;
    std::function<std::size_t(const engine::Document&)> count;  // what the command changes
    std::size_t after;
  };
  const auto fields = [](const engine::Document& d) { return d.view().fields.size(); };
  const auto comments = [](const engine::Document& d) { return d.view().annotations.size(); };
  const auto links = [](const engine::Document& d) { return d.view().links.size(); };
  const auto pages = [](const engine::Document& d) { return d.view().pages.size(); };
  const Row rows[] = {
      {"form.flatten", "pdfjs__issue15096.pdf", fields, 0},
      {"comment.flatten", "pdfjs__annotation-freetext.pdf", comments, 0},
      {"edit.remove_links", "pdfjs__freeculture.pdf", links, 0},
      {"page.duplicate", "pdfjs__tracemonkey.pdf", pages, 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    if (!open(row.file)) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
    const std::size_t before = row.count(document());
    ASSERT_NE(before, row.after);
    run(row.command);
    EXPECT_EQ(row.count(document()), row.after);
    run("edit.undo");
    EXPECT_EQ(row.count(document()), before);
    run("file.close");
  }
}

// The file's radio group has a choice made; its default is none.
TEST_F(DocumentCommands, ClearFormPutsTheFieldsBackToTheirDefaults) {
  if (!open("pdfjs__issue15096.pdf")) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  const auto choice = [this] {
    std::vector<std::string> chosen;
    for (const forms::Field& field : document().fields()) {
      if (field.name == "Group1.Group1") chosen.insert(chosen.end(), field.value.begin(), field.value.end());
    }
    return chosen;
  };
  ASSERT_EQ(choice(), std::vector<std::string>{"Choice2"});
  run("form.clear");
  EXPECT_EQ(choice(), std::vector<std::string>{});
  run("edit.undo");
  EXPECT_EQ(choice(), std::vector<std::string>{"Choice2"});
}

TEST_F(DocumentCommands, HidingCommentsFlipsAndTheirPanelsOpen) {
  if (!open("pdfjs__annotation-freetext.pdf")) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  run("comment.hide_all");
  EXPECT_TRUE(document().comments_hidden());
  run("comment.hide_all");
  EXPECT_FALSE(document().comments_hidden());
  run("comment.list");
  EXPECT_EQ(app_.settings().docking.right_panel, RightPanel::Comments);
  run("form.fields");
  EXPECT_EQ(app_.settings().docking.right_panel, RightPanel::Fields);
}

TEST_F(DocumentCommands, ReadModeAndTheThemeGoBackAndForth) {
  if (!open("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  run("view.read_mode");
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::Read);
  run("view.read_mode");
  EXPECT_EQ(app_.ctx().panels().mode(), Mode::AllTools);
  const bool dark = app_.dark_in_effect();
  run("view.theme");
  EXPECT_NE(app_.dark_in_effect(), dark);
  run("view.theme");
  EXPECT_EQ(app_.dark_in_effect(), dark);
}

// Go to page: what is typed replaces the page number, and Enter goes there.
TEST_F(DocumentCommands, GoToPageTakesTheKeyboardToThePageNumber) {
  if (!open("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  // Its shortcut, Ctrl+Shift+N.
  const shell::Modifiers keys{.ctrl = true, .shift = true};
  send({shell::KeyEvent{shell::Key::N, true, false, keys}});
  send({shell::KeyEvent{shell::Key::N, false, false, keys}});
  send({shell::TextEvent{"12"}});
  send({shell::KeyEvent{shell::Key::Enter, true, false, {}}});
  send({shell::KeyEvent{shell::Key::Enter, false, false, {}}});
  EXPECT_EQ(app_.active_view()->canvas.current_page, 11u);
}

TEST_F(DocumentCommands, BlankPageScanChoosesTheEmptyPageInThePageGrid) {
  if (!open("pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  run("page.insert_blank");
  run("page.find_blank");
  const DocView& view = *app_.active_view();
  EXPECT_TRUE(organise_of(view).shown);
  EXPECT_EQ(organise_of(view).selected_pages, (std::set<std::uint64_t>{1}));
  ASSERT_TRUE(app_.ctx().notices().current());
  EXPECT_EQ(app_.ctx().notices().current()->text,
            "1 blank-page candidates selected. Review before using Delete; faint content may be missed.");
}

TEST_F(DocumentCommands, NewBlankDocumentOpensUntitledWithOneLetterPage) {
  run("create.blank");
  ASSERT_TRUE(app_.active_view());
  EXPECT_EQ(document().name(), "Untitled.pdf");
  ASSERT_EQ(document().view().pages.size(), 1u);
  EXPECT_FLOAT_EQ(document().view().pages[0].width, 612);
  EXPECT_FLOAT_EQ(document().view().pages[0].height, 792);
}

TEST_F(DocumentCommands, TheTwoPresetCommandsOpenTheWizardOnTheirPreset) {
  for (const char* command : {"actions.distribution", "actions.optimize_scans"}) {
    SCOPED_TRACE(command);
    run(command);
    EXPECT_EQ(app_.ctx().dialogs().current()->kind, DialogKind::ActionWizard);
    app_.ctx().dialogs().close();
  }
}

}  // namespace
}  // namespace vl::desktop
