/*
 * Takes the desktop app from an opened PDF through an edit to a save, then compares what the app
 * says with what is on disk. Saves start from OpenSaveWorkflow, from a command or from the closing
 * workflow, and end within the call, on a background job, or after the user answers a question.
 * The outcome is read from three places: the app's notice, the document's changed() flag, and the
 * file itself as seen by a fresh engine, qpdf or pdftotext. Where a job or the window takes part,
 * the jobs must settle and the shell be pumped before the notice is read. Files live in a scratch
 * directory of the test's own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "desktop/core/app.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/recovery.hpp"
#include "desktop/result_files.hpp"
#include "desktop/units/units.hpp"
#include "platform/whole_file.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/closing/closing_workflow.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Goes by the extension alone: a folder with a.json and b.tmp counts 1. Through the error_code
// overload a folder that cannot be opened gives an end iterator, so the count is 0 instead of an
// exception.
std::size_t copies_in(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == ".json";
  return count;
}

// Each page's turn as the window's reader reads the file.
std::vector<int> rotations_of(const fs::path& file) {
  // A separate engine, so the rotations come from the bytes on disk and not from the document the
  // app holds in memory.
  engine::Engine reader;
  const auto bytes = platform::read_whole_file(file);
  // A file that cannot be read or opened gives an empty list. That equals none of the lists
  // expected below, so the comparison fails instead of the test crashing.
  if (!bytes.ok()) return {};
  const auto id = reader.open(file.filename().string(), std::nullopt, *bytes, std::nullopt);
  if (!id.ok()) return {};
  std::vector<int> out;
  for (const auto& page : reader.document(*id)->view().pages) out.push_back(page.rotation);
  return out;
}

// The save works from the document as it stood when saving began. Page index 0 is turned before
// the save and index 1 while it runs, so the first file reads {90, 0} and the second {90, 90}.
TEST(Saving, ALargeDocumentIsWrittenOnAWorkerAndAChangeMadeMeanwhileStaysUnsaved) {
  testkit::ScratchDir scratch;
  const fs::path file = scratch / "large.pdf";
  // Pages with a stream of 40 MiB that none draws.
  const std::string filler(std::size_t{40} << 20, 'x');
  // The stream is object 9, and its /Length is taken from the filler (40 * 1,048,576 = 41,943,040
  // bytes), so the declared and the real length agree.
  ASSERT_TRUE(testkit::write_file(
      file, *testkit::pdf(testkit::document("", 2) + testkit::obj(9, "<< /Length " + std::to_string(filler.size()) +
                                                                         " >>\nstream\n" + filler + "\nendstream"))));
  shell::TestShell shell;
  App app{register_units};
  test::open_file(app, file.string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
  // False here means not written yet, not failed. The same value comes back from a save that
  // failed, so the job and the notice have to tell the two apart.
  EXPECT_FALSE(OpenSaveWorkflow::save_document(app.ctx(), 0, false)) << "written before the call returned";
  // The steps up to settle need the job still outstanding; otherwise the second save would not be
  // turned away and the later rotation would not fall in the middle of a save.
  ASSERT_TRUE(app.ctx().jobs().busy("save"));
  // A second save waits for the first.
  EXPECT_FALSE(OpenSaveWorkflow::save_document(app.ctx(), 0, false));
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "A document is still being saved");
  ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{1}, 90}).ok());
  // Until the job has settled and the shell has been pumped, the notice is still the one from the
  // refused second save.
  ASSERT_TRUE(app.ctx().jobs().settle(60));
  shell.request_repaint();
  shell.pump_until_idle(app);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text,
            "Saved large.pdf as it was when saving began; the changes made since are not saved yet");
  // The file lacks the rotation of the second page, so clearing the flag here would let that
  // change be lost without a question on closing.
  EXPECT_TRUE(app.engine().document(id)->changed());
  EXPECT_EQ(rotations_of(file), (std::vector<int>{90, 0}));

  // Saved again with nothing changing meanwhile, it reads as saved.
  EXPECT_FALSE(OpenSaveWorkflow::save_document(app.ctx(), 0, false));
  ASSERT_TRUE(app.ctx().jobs().settle(60));
  shell.request_repaint();
  shell.pump_until_idle(app);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Saved large.pdf");
  EXPECT_FALSE(app.engine().document(id)->changed());
  EXPECT_EQ(rotations_of(file), (std::vector<int>{90, 90}));
  if (testkit::tool_available("qpdf")) {
    const auto checked = testkit::run_tool({"qpdf", "--check", file.string()});
    EXPECT_TRUE(checked.exited_with(0)) << checked.describe() << checked.out;
  }
}

TEST(Saving, EditIsWrittenOverTheFileAndItsRecoveryCopyGoes) {
  testkit::ScratchDir scratch;
  const fs::path file = scratch / "three.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 3))));
  App app{register_units};
  // Recovery writes into a folder inside this test's scratch directory, so copies_in counts no
  // copies from elsewhere.
  app.ctx().requests().ask(app.ctx(),
                           StartRecovery{std::make_shared<RecoveryFolder>(scratch / "Recovery", ::getpid())});
  test::open_file(app, file.string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::DeletePages{{0}}).ok());
  // The copy must be there before the save: the count of 1 is what gives the count of 0 afterwards
  // its meaning.
  ASSERT_TRUE(test::write_recovery_copies(app));
  ASSERT_EQ(copies_in(scratch / "Recovery"), 1u);

  ASSERT_TRUE(app.command_enabled("file.save"));
  ASSERT_TRUE(app.run_command("file.save").ok());
  ASSERT_TRUE(app.notice());
  // Deleting a page makes the save write the whole file anew, and the notice says so. The rotation
  // in the test above ends with the plain "Saved large.pdf".
  EXPECT_EQ(app.notice()->text, "Saved three.pdf; the file was written anew, with no earlier revisions");
  EXPECT_FALSE(app.engine().document(id)->changed());
  EXPECT_EQ(copies_in(scratch / "Recovery"), 0u);
  if (testkit::tool_available("qpdf")) {
    const auto checked = testkit::run_tool({"qpdf", "--check", file.string()});
    EXPECT_TRUE(checked.exited_with(0)) << checked.describe() << checked.out;
    const auto pages = testkit::run_tool({"qpdf", "--show-npages", file.string()});
    EXPECT_EQ(pages.out, "2\n");
  }
}

TEST(Saving, FailureNamesTheFileAndKeepsTheChanges) {
  testkit::ScratchDir scratch;
  // The file gets a subfolder of its own, which can be removed while the scratch directory stays.
  fs::create_directory(scratch / "gone");
  const fs::path file = scratch / "gone" / "a.pdf";
  ASSERT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 2))));
  App app{register_units};
  test::open_file(app, file.string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
  // Removed after opening and editing, so those steps succeed and the save is the first to meet
  // the missing folder.
  fs::remove_all(scratch / "gone");
  EXPECT_FALSE(OpenSaveWorkflow::save_document(app.ctx(), 0, false));
  ASSERT_TRUE(app.notice());
  // rfind with position 0 looks at the start only, so 0 means the notice begins with this text.
  // The reason after the colon is left open.
  EXPECT_EQ(app.notice()->text.rfind("Couldn't save a.pdf: ", 0), 0u) << app.notice()->text;
  EXPECT_TRUE(app.engine().document(id)->changed());

  // One document is open, so index 7 names none; the call has to return false rather than reach
  // past the list.
  EXPECT_FALSE(OpenSaveWorkflow::save_document(app.ctx(), 7, false));
}

TEST(Saving, DocumentWithoutAFileIsSavedWhereTheUserSays) {
  testkit::ScratchDir scratch;
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "Scan", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  const engine::DocumentId id = app.documents()[0].id;
  ASSERT_TRUE(app.engine().apply(id, engine::DeletePages{{0}}).ok());
  ASSERT_TRUE(app.command_enabled("file.save"));
  ASSERT_TRUE(app.run_command("file.save").ok());
  // The command's ok() tells that it ran, not that anything was written. With no file to write to,
  // it leaves a request that names the document and waits for a SaveChoice.
  ASSERT_EQ(test::save_request(app), id);
  EXPECT_EQ(fs::path(test::save_request_path(app)).filename(), "Scan.pdf");
  // Cancel writes nothing; the next save asks again.
  test::answer_choice<SaveChoice>(app, std::nullopt);
  EXPECT_FALSE(test::save_request(app));
  EXPECT_TRUE(app.engine().document(id)->changed());
  ASSERT_TRUE(app.run_command("file.save").ok());
  test::answer_choice<SaveChoice>(app, scratch / "kept.pdf");
  EXPECT_EQ(app.notice()->text, "Saved kept.pdf; the file was written anew, with no earlier revisions");
  EXPECT_FALSE(app.engine().document(id)->changed());
  // The chosen path becomes the document's own, which is why Save As below proposes the full path
  // and not just a name.
  EXPECT_EQ(app.engine().document(id)->path(), scratch / "kept.pdf");
  // Save as proposes the name again beside the file.
  ASSERT_TRUE(app.run_command("file.save_as").ok());
  EXPECT_EQ(test::save_request_path(app), (scratch / "kept.pdf").string());
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", (scratch / "kept.pdf").string()}).out, "1\n");
  }

  // An existing PDF extension is kept whatever its case, and another extension is not replaced:
  // notes.txt becomes notes.txt.pdf.
  const struct {
    std::string name;
    std::string proposed;
  } names[] = {{"Scan", "Scan.pdf"}, {"report.PDF", "report.PDF"}, {"notes.txt", "notes.txt.pdf"}};
  for (const auto& n : names) EXPECT_EQ(files::save_as_name(n.name), n.proposed);
}

// The file Save As writes becomes the document's file and the newest
// recent file, with its own page count and size; the file it came from
// stays in the list after it.
TEST(Saving, SaveAsPutsTheWrittenFileFirstInRecent) {
  testkit::ScratchDir scratch;
  const fs::path first = scratch / "first.pdf";
  ASSERT_TRUE(testkit::write_file(first, *testkit::pdf(testkit::document("", 3))));
  App app{register_units};
  test::open_file(app, first.string());
  ASSERT_EQ(app.documents().size(), 1u);
  const engine::DocumentId id = app.documents()[0].id;
  // Leaves 2 of the 3 pages, so the page count in the recent entry shows whether it was taken from
  // the written file or from the one first opened.
  ASSERT_TRUE(app.engine().apply(id, engine::DeletePages{{0}}).ok());
  ASSERT_TRUE(app.run_command("file.save_as").ok());
  const fs::path copy = scratch / "copy.pdf";
  test::answer_choice<SaveChoice>(app, copy);
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(app.engine().document(id)->path(), copy);
  EXPECT_EQ(app.engine().document(id)->name(), "copy.pdf");
  const std::vector<RecentFile>& recent = app.settings().recent;
  ASSERT_EQ(recent.size(), 2u);
  // Compares the whole entry: name, path, page count and the size the file system reports for the
  // copy.
  EXPECT_EQ(recent[0], (RecentFile{"copy.pdf", copy.string(), 2, fs::file_size(copy)}));
  EXPECT_EQ(recent[1].path, first.string());
  if (testkit::tool_available("qpdf")) {
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", copy.string()}).out, "2\n");
  }
}

// Quitting has to pass two questions here. The unsaved change holds the quit back, the answer Save
// leads to a request for a path as the document has no file, and only the answer to that writes
// the file, closes the document and confirms the quit.
TEST(Saving, ClosingAnUntitledDocumentWithSaveGoesOnOnceItIsWritten) {
  testkit::ScratchDir scratch;
  App app{register_units};
  ASSERT_TRUE(
      test::open_pdf_bytes(app, "new.pdf", std::nullopt, testkit::pdf(testkit::document("", 1)), std::nullopt).ok());
  ASSERT_TRUE(app.engine().apply(app.documents()[0].id, engine::RotatePages{{0}, 90}).ok());
  EXPECT_FALSE(app.unit<ClosingWorkflow>().request_quit(app.ctx()));
  app.unit<ClosingWorkflow>().answer(app.ctx(), CloseChoice::Save);
  ASSERT_TRUE(test::save_request(app));
  // Choosing Save is not enough to quit: were it confirmed while the path is still being asked
  // for, the document could be lost.
  EXPECT_FALSE(app.unit<ClosingWorkflow>().quit_confirmed());
  test::answer_choice<SaveChoice>(app, scratch / "new.pdf");
  EXPECT_TRUE(app.documents().empty());
  EXPECT_TRUE(app.unit<ClosingWorkflow>().quit_confirmed());
  EXPECT_TRUE(fs::exists(scratch / "new.pdf"));
}

// A file mapped while open that is cut short, emptied or deleted on disk:
// the window keeps drawing what it loaded, and Save (once told to write
// over what is there now) writes every page back as a whole new file,
// which other readers take.
TEST(Saving, AFileCutShortOrDeletedOnDiskIsStillSavedWhole) {
  if (!testkit::tool_available("qpdf") || !testkit::tool_available("pdftotext")) {
    GTEST_SKIP() << "qpdf or pdftotext is not installed";
  }
  constexpr std::size_t kPages = 400;
  const base::ByteVec original = testkit::numbered_pdf(kPages);
  // Large enough to be mapped rather than read.
  ASSERT_GE(original.size(), platform::kSmallestMappedFile);
  // A shortened or emptied file is still there to be written over, so Save asks first; a deleted
  // one leaves nothing to replace, and Save goes straight on.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;
    bool asks;  // another program changed the file: Save asks before it writes over it
  } cases[] = {
      {"cut short", [&](const fs::path& file) { fs::resize_file(file, original.size() / 2); }, true},
      {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }, true},
      {"deleted", [](const fs::path& file) { fs::remove(file); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Scratch directory, shell and app are made anew for every case, so no notice or document
    // carries over from the one before.
    testkit::ScratchDir scratch;
    const fs::path file = scratch / "long.pdf";
    ASSERT_TRUE(testkit::write_file(file, original));
    shell::TestShell shell;
    App app{register_units};
    test::open_file(app, file.string());
    ASSERT_EQ(app.documents().size(), 1u);
    const engine::DocumentId id = app.documents()[0].id;
    shell.request_repaint();
    shell.pump_until_idle(app);
    c.damage(file);
    // The last page, index 399, is asked for after the damage, so the window has to draw it
    // without the file's former contents on disk.
    test::go_to_page(app, kPages - 1);
    shell.request_repaint();
    shell.pump_until_idle(app);
    ASSERT_TRUE(app.engine().apply(id, engine::RotatePages{{0}, 90}).ok());
    ASSERT_TRUE(app.run_command("file.save").ok());
    shell.request_repaint();
    shell.pump_until_idle(app);
    const std::optional<a11y::NodeId> anyway = button(app, "Save anyway");
    EXPECT_EQ(anyway.has_value(), c.asks);
    // Follows the button found and not c.asks, so a mismatch is reported above without
    // dereferencing an empty optional.
    if (anyway) {
      shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *anyway}});
      shell.pump_until_idle(app);
    }
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text.rfind("Saved long.pdf", 0), 0u) << app.notice()->text;
    EXPECT_FALSE(app.engine().document(id)->changed());
    const auto checked = testkit::run_tool({"qpdf", "--check", file.string()});
    EXPECT_TRUE(checked.exited_with(0)) << checked.describe() << checked.out;
    EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", file.string()}).out, std::to_string(kPages) + "\n");
    const std::string last = std::to_string(kPages);
    // Prints page 400 alone to standard output. Its text must begin with "Page 400", which shows
    // that the end of the file came back with its content and not just its page count.
    const auto text = testkit::run_tool({"pdftotext", "-f", last, "-l", last, file.string(), "-"});
    EXPECT_EQ(text.out.rfind("Page " + last, 0), 0u) << text.out;
  }
}

// Set in the child that runs the saves below inside a small file system.
constexpr const char* kSmallFileSystem = "VL_TEST_SMALL_FS";

// Saves of an edited document, one written as an update and one written
// anew, onto a file system in folder that has room for the file and 16 KB
// more: each fails naming the file, and leaves it as it was with no
// temporary file, the document still unsaved.
void save_onto_small_file_system(const fs::path& folder, const base::ByteVec& original) {
  // The rotation is saved as an update and the deletion as a whole new file, so both ways of
  // writing run out of space.
  const struct {
    const char* what;
    engine::Edit edit;
  } cases[] = {
      {"an update", engine::RotatePages{{0}, 90}},
      {"written anew", engine::DeletePages{{0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / "doc.pdf";
    ASSERT_TRUE(testkit::write_file(file, original));
    App app{register_units};
    test::open_file(app, file.string());
    ASSERT_EQ(app.documents().size(), 1u);
    const engine::DocumentId id = app.documents()[0].id;
    ASSERT_TRUE(app.engine().apply(id, c.edit).ok());
    EXPECT_FALSE(OpenSaveWorkflow::save_document(app.ctx(), 0, false));
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text.rfind("Couldn't save doc.pdf: ", 0), 0u) << app.notice()->text;
    EXPECT_NE(app.notice()->text.find("no space left on device: " + file.string()), std::string::npos)
        << app.notice()->text;
    EXPECT_TRUE(app.engine().document(id)->changed());
    // Compared byte for byte: a save that wrote part of its output into the file before running
    // out of space would show here.
    EXPECT_EQ(testkit::read_file(file), original);
    std::vector<std::string> names;
    // Lists the whole folder, so a leftover temporary file of any name makes the comparison fail.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"doc.pdf"});
    if (testkit::tool_available("qpdf")) {
      EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", file.string()}).ok());
    }
    // The file system has room for one copy and little more, so the next case could not write its
    // own file beside this one.
    fs::remove(file);
  }
}

// The saves run in a child of this program mounted on a small tmpfs in a
// mount namespace of its own (root may make one; elsewhere skipped).
TEST(Saving, AFileSystemThatFillsUpUnderASaveLeavesTheOriginal) {
  // Built in both processes: the parent uses its size to set the size of the mount, the child
  // writes it as the document.
  const base::ByteVec original = testkit::numbered_pdf(400);
  // With the variable set this is the child, already inside the mount. It must return here, or it
  // would go on to start a child of its own.
  if (const char* inside = std::getenv(kSmallFileSystem)) return save_onto_small_file_system(inside, original);
  testkit::ScratchDir scratch;
  const fs::path mount = scratch / "small";
  fs::create_directories(mount);
  // Rounds up to whole blocks of 4096 bytes. For 100,000 bytes: 100,000 + 16,384 + 4,095 =
  // 120,479, which divides to 29 blocks, or 118,784 bytes, enough for the 116,384 wanted.
  const std::string size = "size=" + std::to_string((original.size() + 16 * 1024 + 4095) / 4096 * 4096);
  // Tries a mount first, so that a machine that does not allow one skips the test instead of
  // failing it. The mount goes with its namespace when the command ends, so nothing needs
  // unmounting.
  if (!testkit::tool_available("unshare") ||
      !testkit::run_tool({"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=64k probe \"$1\"", "sh", mount.string()})
           .ok()) {
    GTEST_SKIP() << "tmpfs cannot be mounted here (needs root and mount namespaces)";
  }
  // Resolved here because in the child's shell the same link would name the shell.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                           std::string(".") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // The word sh after the script fills $0, so size, folder, program and test name arrive as $1 to
  // $4 without being pasted into the script. The program starts only if the mount worked, and exec
  // makes its exit status the child's.
  const auto child = testkit::run_tool(
      {"unshare", "-m", "sh", "-c", "mount -t tmpfs -o \"$1\" small \"$2\" && exec \"$3\" --gtest_filter=\"$4\"", "sh",
       size, mount.string(), self, test},
      {.seconds = 120, .environment = {std::string(kSmallFileSystem) + "=" + mount.string()}});
  EXPECT_TRUE(child.ok()) << child.describe() << "\n" << child.out << child.err;
  // A run in which the filter matched nothing or the test was skipped can also exit with 0, so the
  // output must state that one test passed.
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

}  // namespace
}  // namespace vl::desktop
