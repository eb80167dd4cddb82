/*
 * Runs whole windows one after another over the same recovery folder to check that unsaved work
 * outlives the window that held it. One window edits a document, lets the autosave interval pass
 * and is destroyed; a later window with another pid is offered the copy and restores or discards
 * it. The folder in the scratch directory is the only thing the windows share, so whatever the
 * later one knows came from the files there. The order matters: a copy is offered only once the
 * window that wrote it has gone. Checks that need the corpus or qpdf are left out where these are
 * not available.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/app.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "platform/whole_file.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Opens the file in a window that writes its recovery copies into folder.
struct Window {
  // The pid tells the runs apart, since all windows here live in one test process: a different
  // number makes a window look like another run. Recovery is started before the first frames, so
  // once the constructor returns the offers can be checked.
  Window(const fs::path& folder, pid_t pid) {
    app.ctx().requests().ask(app.ctx(), StartRecovery{std::make_shared<RecoveryFolder>(folder, pid)});
    shell.request_repaint();
    shell.pump_until_idle(app);
  }
  // Frames past the autosave interval (one minute by default).
  void wait_for_copies() {
    // One second more than the 60 of the default interval, so the timer is due in the frames
    // pumped next.
    shell.advance(61);
    shell.pump_until_idle(app);
    // They are written on a job, whose end a frame takes.
    EXPECT_TRUE(app.ctx().jobs().settle(10));
    // The job may end after the last pumped frame, so another frame is requested to take its
    // result.
    shell.request_repaint();
    shell.pump_until_idle(app);
  }
  // Refers to the workflow's own list, which restoring and discarding change. Copy an entry that
  // is needed afterwards.
  const std::vector<RecoveryMeta>& offered() { return app.unit<RecoveryWorkflow>().offered(); }
  void restore(std::vector<std::string> keys) {
    app.ctx().requests().ask(app.ctx(), RestoreRecoveries{std::move(keys)});
  }
  void discard(std::vector<std::string> keys) {
    app.ctx().requests().ask(app.ctx(), DiscardRecoveries{std::move(keys)});
  }
  // Declared before app, so it is built first and destroyed last: the App ends while the shell
  // still exists.
  shell::TestShell shell;
  App app{register_units};
};

// Counts by extension, dot included. With the error code given, a folder that does not exist yet
// yields an empty range and the count 0 instead of an exception.
std::size_t files_in(const fs::path& folder, std::string_view extension) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == extension;
  return count;
}

// Follows one edit through a window's end, the offer, the restore and an incremental save. The
// deleted page is the marker: a count of pages - 1 shows that the copy held the edit and not the
// file as it was opened.
TEST(RecoveryFlow, EditedDocumentComesBackAfterTheWindowDied) {
  VL_SKIP_WITHOUT_CORPUS();
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  const fs::path source = testkit::corpus_dir() / "pdfjs__tracemonkey.pdf";
  std::uint64_t pages = 0;
  {
    auto window = std::make_unique<Window>(folder, 424242);
    test::open_file(window->app, source.string());
    ASSERT_EQ(window->app.documents().size(), 1u);
    const engine::DocumentId id = window->app.documents()[0].id;
    // Read before the deletion, as the later checks compare with the count of the untouched
    // source.
    pages = window->app.engine().document(id)->view().pages.size();
    ASSERT_TRUE(window->app.engine().apply(id, engine::DeletePages{{0}}).ok());
    window->wait_for_copies();
    EXPECT_EQ(files_in(folder, ".pdf"), 1u);
    EXPECT_EQ(files_in(folder, ".json"), 1u);
    // A second window meanwhile sees nothing of the live copy.
    Window second(folder, 434343);
    // The first window is still alive here, so its copy must be neither offered nor removed by
    // another run starting on the same folder.
    EXPECT_FALSE(second.app.dialog());
    EXPECT_TRUE(second.offered().empty());
    EXPECT_EQ(files_in(folder, ".pdf"), 1u);
    // The window ends with the edit unsaved: its copy stays.
  }
  ASSERT_EQ(files_in(folder, ".pdf"), 1u);
  Window restarted(folder, 454545);
  ASSERT_EQ(restarted.app.dialog(), Dialog{DialogKind::Recovery});
  ASSERT_EQ(restarted.offered().size(), 1u);
  // Taken by value, because the restore below changes the list this entry comes from.
  const RecoveryMeta offered = restarted.offered()[0];
  EXPECT_EQ(offered.name, "pdfjs__tracemonkey.pdf");
  EXPECT_EQ(offered.path, source.string());
  const fs::path copy = folder / (offered.key + ".pdf");
  // Set aside for qpdf before the restore, so that the check further down reads the copy as the
  // ended window left it.
  fs::copy_file(copy, scratch / "copy.pdf");
  restarted.restore({offered.key});
  EXPECT_FALSE(restarted.app.dialog());
  ASSERT_EQ(restarted.app.documents().size(), 1u);
  const engine::DocumentId id = restarted.app.documents()[0].id;
  const engine::Document* document = restarted.app.engine().document(id);
  EXPECT_EQ(document->view().pages.size(), pages - 1);
  // The document is back with its edit but the source file never received it, so it has to count
  // as unsaved although it has a path.
  EXPECT_TRUE(document->changed());
  ASSERT_TRUE(document->path());
  EXPECT_EQ(*document->path(), source);
  auto saved = restarted.app.engine().save_incremental_bytes(id);
  ASSERT_TRUE(saved.ok());
  ASSERT_TRUE(testkit::write_file(scratch / "saved.pdf", *saved.value()));
  if (testkit::tool_available("qpdf")) {
    const auto checked = testkit::run_tool({"qpdf", "--check", (scratch / "saved.pdf").string()});
    EXPECT_TRUE(checked.exited_with(0)) << checked.describe();
    // Counts the pages with a separate reader, so the result does not rest on the engine that
    // wrote the copy.
    const auto counted = testkit::run_tool({"qpdf", "--show-npages", (scratch / "copy.pdf").string()});
    ASSERT_TRUE(counted.exited_with(0)) << counted.describe();
    EXPECT_EQ(std::stoull(counted.out), pages - 1);
  }
  // The restored copy goes on under its key; closing the tab removes it.
  test::close_document_at(restarted.app, 0);
  EXPECT_EQ(files_in(folder, ".pdf"), 0u);
  EXPECT_EQ(files_in(folder, ".json"), 0u);
}

// What another program does to the file between the copy and its restore.
const struct Meanwhile {
  const char* what;
  std::function<void(const fs::path&)> change;  // none: nothing
} kMeanwhile[] = {
    {"nothing", nullptr},
    {"rewritten", [](const fs::path& file) { ASSERT_TRUE(testkit::write_file(file, testkit::numbered_pdf(1))); }},
    {"only touched",
     [](const fs::path& file) {
       // The first entry sets the access time to now; the second sets the modification time to
       // 1,000,000 seconds after the epoch, in January 1970. The bytes stay the same, so only the
       // timestamp can give the change away.
       const struct timespec times[2] = {{0, UTIME_NOW}, {1'000'000, 0}};
       ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
     }},
};

// Each case edits and copies a document, alters its file while no window is open, then restores
// and saves. An untouched file is saved straight away; a rewritten or merely touched one brings a
// notice, and Save asks before it writes.
TEST(RecoveryFlow, ACopyRestoredOverAFileChangedSinceSaysSoAndSaveAsksFirst) {
  for (const Meanwhile& meanwhile : kMeanwhile) {
    SCOPED_TRACE(meanwhile.what);
    testkit::ScratchDir scratch;
    const fs::path folder = scratch / "Recovery";
    const fs::path file = scratch / "doc.pdf";
    ASSERT_TRUE(testkit::write_file(file, testkit::numbered_pdf(3)));
    {
      Window window(folder, 464646);
      test::open_file(window.app, file.string());
      ASSERT_EQ(window.app.documents().size(), 1u);
      ASSERT_TRUE(window.app.engine().apply(window.app.documents()[0].id, engine::RotatePages{{0}, 90}).ok());
      window.wait_for_copies();
      ASSERT_EQ(files_in(folder, ".pdf"), 1u);
    }
    // The "nothing" case holds an empty function, which tests false here; calling it would throw.
    if (meanwhile.change) meanwhile.change(file);
    // Read after the change, so that the comparison at the end shows whether Save wrote to the
    // file without an answer.
    const std::string on_disk = testkit::read_text(file);
    Window restarted(folder, 474747);
    ASSERT_EQ(restarted.offered().size(), 1u);
    restarted.restore({restarted.offered()[0].key});
    restarted.shell.request_repaint();
    restarted.shell.pump_until_idle(restarted.app);
    const auto& shown = canvas_state(*restarted.app.ctx().tabs().active_view()).notice;
    ASSERT_TRUE(restarted.app.run_command("file.save").ok());
    restarted.shell.request_repaint();
    restarted.shell.pump_until_idle(restarted.app);
    if (!meanwhile.change) {
      // A notice of another kind would be acceptable here; only the one about a changed file must
      // be absent.
      EXPECT_FALSE(shown && shown->notice.kind == canvas::NoticeKind::ChangedOnDisk);
      EXPECT_FALSE(button(restarted.app, "Save anyway"));
      EXPECT_EQ(restarted.app.notice() ? restarted.app.notice()->text : "", "Saved doc.pdf");
      auto saved = platform::read_whole_file(file);
      ASSERT_TRUE(saved.ok());
      // A new engine reads the file from disk, so the rotation of 90 must come from the saved
      // bytes and not from the window's memory.
      engine::Engine reader;
      const auto opened = reader.open("doc.pdf", std::nullopt, saved.value(), std::nullopt);
      ASSERT_TRUE(opened.ok());
      EXPECT_EQ(reader.document(opened.value())->view().pages.at(0).rotation, 90);
      if (testkit::tool_available("qpdf")) {
        const auto checked = testkit::run_tool({"qpdf", "--check", file.string()});
        EXPECT_TRUE(checked.exited_with(0)) << checked.describe();
      }
      continue;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->notice.kind, canvas::NoticeKind::ChangedOnDisk);
    // An assertion that ends the test, because the next line indexes the second button.
    ASSERT_EQ(shown->buttons.size(), 2u);
    EXPECT_EQ(shown->buttons[1].label, "Save As\u2026");
    EXPECT_TRUE(button(restarted.app, "Save anyway")) << "Save did not ask";
    EXPECT_TRUE(button(restarted.app, "Save As\u2026"));
    // Save has only asked so far, so the file must still hold what the other program left.
    EXPECT_EQ(testkit::read_text(file), on_disk);
  }
}

TEST(RecoveryFlow, RestoredDocumentWithoutAFileStaysUnsaved) {
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  ASSERT_TRUE(testkit::write_file(scratch / "notes.txt", base::as_bytes("only in memory")));
  {
    Window window(folder, 626262);
    test::open_file(window.app, (scratch / "notes.txt").string());
    ASSERT_EQ(window.app.documents().size(), 1u);
    // No edit is made before this: a document opened from a text file counts as unsaved by itself
    // and gets a copy.
    window.wait_for_copies();
  }
  Window restarted(folder, 636363);
  ASSERT_EQ(restarted.offered().size(), 1u);
  // The copy carries no path, so the restored document has none either and cannot pass for a saved
  // notes.txt.
  EXPECT_FALSE(restarted.offered()[0].path);
  restarted.restore({restarted.offered()[0].key});
  ASSERT_EQ(restarted.app.documents().size(), 1u);
  const engine::Document* document = restarted.app.engine().document(restarted.app.documents()[0].id);
  EXPECT_TRUE(document->changed());
  EXPECT_FALSE(document->path());
  // Unsaved, so a clean end keeps its copy for the next start.
}

TEST(RecoveryFlow, AnEncryptedCopyAsksForItsPasswordAndGoesOnUnderItsKey) {
  VL_SKIP_WITHOUT_CORPUS();
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  const std::string key = new_recovery_key(1700000000, 717171, 3);
  const std::string path = (scratch / "report.pdf").string();
  {
    // Writes the copy directly, without a window. The block ends the writer before the window
    // starts, since the copy of a live run would not be offered.
    RecoveryFolder writer(folder, 717171);
    auto bytes = platform::read_whole_file(testkit::corpus_dir() / "qpdf__enc-XI-R6,V5,U=view,O=master.pdf");
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(writer.write_copy(RecoveryMeta{key, "report.pdf", path, 1700000100, true}, *bytes.value()).ok());
  }
  Window window(folder, 727272);
  ASSERT_EQ(window.offered().size(), 1u);
  window.restore({key});
  // The restore stops at the prompt: no document is open until the right password arrives.
  ASSERT_TRUE(window.app.unit<PasswordPrompt>().waiting(window.app.ctx()));
  EXPECT_TRUE(window.app.documents().empty());
  // Cancelled, the copy is offered again.
  window.app.unit<PasswordPrompt>().answer(window.app.ctx(), std::nullopt);
  // Cancelling must not use up the copy, or the user could lose the work by closing the prompt.
  ASSERT_EQ(window.offered().size(), 1u);
  window.restore({key});
  window.app.unit<PasswordPrompt>().answer(window.app.ctx(), "wrong");
  // A wrong password keeps the same restore waiting, so the next answer needs no new request.
  ASSERT_TRUE(window.app.unit<PasswordPrompt>().waiting(window.app.ctx()));
  EXPECT_EQ(window.app.unit<PasswordPrompt>().error(), "Incorrect password. Try again.");
  window.app.unit<PasswordPrompt>().answer(window.app.ctx(), "view");
  EXPECT_FALSE(window.app.unit<PasswordPrompt>().waiting(window.app.ctx()));
  ASSERT_EQ(window.app.documents().size(), 1u);
  const engine::Document* document = window.app.engine().document(window.app.documents()[0].id);
  EXPECT_EQ(document->view().pages.size(), 30u);
  ASSERT_TRUE(document->path());
  // No report.pdf was ever written to the scratch folder, so this path can only come from the
  // copy's own record.
  EXPECT_EQ(document->path()->string(), path);
  EXPECT_TRUE(window.offered().empty());
  // Its copy is the session's own now: closing the tab removes it.
  EXPECT_EQ(files_in(folder, ".json"), 1u);
  test::close_document_at(window.app, 0);
  EXPECT_EQ(files_in(folder, ".json"), 0u);
  EXPECT_EQ(files_in(folder, ".pdf"), 0u);
}

TEST(RecoveryFlow, DiscardRemovesTheCopiesAndACleanEndLeavesNone) {
  VL_SKIP_WITHOUT_CORPUS();
  testkit::ScratchDir scratch;
  const fs::path folder = scratch / "Recovery";
  {
    Window window(folder, 525252);
    test::open_file(window.app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
    const engine::DocumentId id = window.app.documents()[0].id;
    ASSERT_TRUE(window.app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
    window.wait_for_copies();
    ASSERT_EQ(files_in(folder, ".pdf"), 1u);
  }
  {
    Window restarted(folder, 535353);
    ASSERT_EQ(restarted.offered().size(), 1u);
    // Discarding the only offer also closes the dialog and deletes the file at once, with no frame
    // pumped in between.
    restarted.discard({restarted.offered()[0].key});
    EXPECT_TRUE(restarted.offered().empty());
    EXPECT_FALSE(restarted.app.dialog());
    EXPECT_EQ(files_in(folder, ".pdf"), 0u);
  }
  {
    // Autosave off: no copies at all.
    Window window(folder, 545454);
    // Switched off before the document is opened and edited. The wait still passes the full
    // interval, so the count of 0 comes from the setting and not from a timer that was never due.
    ASSERT_TRUE(window.app.apply_setting_override("autosave", "off").ok());
    test::open_file(window.app, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
    ASSERT_TRUE(window.app.engine().apply(window.app.documents()[0].id, engine::RotatePages{{0}, 90}).ok());
    window.wait_for_copies();
    EXPECT_EQ(files_in(folder, ".pdf"), 0u);
  }
}

}  // namespace
}  // namespace vl::desktop
