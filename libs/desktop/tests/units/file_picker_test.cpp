// The system's file dialog behind every file choice: a fake zenity first on
// PATH records what it was asked and answers as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "desktop/core/app.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/split/split_dialog.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/fake_programs.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scoped_variable.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// The session's own file dialog never opens under these tests, whatever
// desktop runs them: the other tests type their paths, and these put a
// display and a fake dialog program in place themselves.
[[maybe_unused]] const bool kNoSessionDialog = [] {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // The lambda runs for its side effect while the constant is initialised. The value itself means
  // nothing and is only there so that the constant has something to hold.
  return true;
}();

// Runs an application against a shell script installed as zenity. The script leaves its arguments
// in "argv" and prints what "answer" holds, both in the fakes' folder, so a test sets the answer
// first, triggers a choice, pumps frames until the answer is taken and then compares what was
// asked.
class FileDialogChoice : public ::testing::Test {
 protected:
  // The dialog answers `answer` with `status` once the file "release"
  // exists (at once when `wait` is false).
  void dialog_answers(const std::string& answer, int status, bool wait = false) {
    // The answer goes through a file rather than into the script's text, so newlines, quotes or a
    // megabyte of names in it need no shell quoting.
    std::ofstream(dir() / "answer") << answer;
    const std::string release = (dir() / "release").string();
    // Arguments are recorded with a NUL after each, because one of them, "--separator=" with a
    // newline, would be split by a line-based record. The redirection comes before the wait, so
    // the existence of "argv" shows that the dialog has started even while it is being held open.
    fakes_.install("zenity", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + (dir() / "argv").string() + "'\n" +
                                 (wait ? "while [ ! -e '" + release + "' ]; do sleep 0.02; done\n" : "") + "cat '" +
                                 (dir() / "answer").string() + "'\nexit " + std::to_string(status));
  }
  // Gives the arguments of the latest dialog, as the script overwrites the record on each run.
  // Without a record the stream fails to open and the list is empty.
  std::vector<std::string> asked() const {
    std::ifstream in(dir() / "argv", std::ios::binary);
    std::vector<std::string> out;
    for (std::string one; std::getline(in, one, '\0');) out.push_back(one);
    return out;
  }
  // Frames until `done` holds (about 30 s at most).
  template <typename Done>
  bool frames_until(Done done) {
    // The dialog is a separate process, so its answer arrives at no fixed frame: 3000 rounds with
    // a 10 ms sleep make the 30 s, plus the time the frames take. The condition is tested after
    // pumping, so a condition that already holds still gets one round of frames. Several tests
    // pass one that is true from the start for just that.
    for (int attempt = 0; attempt < 3000; ++attempt) {
      shell_.request_repaint();
      shell_.pump_until_idle(app_);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The document has no path, so saving it must ask for one, and a page is deleted so that it
  // counts as changed. It therefore ends with one page fewer than asked for: 3 gives 2.
  engine::DocumentId open_unsaved(const std::string& name, std::size_t pages) {
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(
        test::open_pdf_bytes(app_, name, std::nullopt, testkit::pdf(testkit::document("", pages)), std::nullopt).ok());
    const engine::DocumentId id = app_.documents().back().id;
    EXPECT_TRUE(app_.engine().apply(id, engine::DeletePages{{0}}).ok());
    return id;
  }
  const fs::path& dir() const { return fakes_.folder(); }

  // The order of these members matters. The folder must exist before HOME is pointed at it, and
  // both variables must be set before the application is built. Destruction runs the other way, so
  // the application goes first, while the folder and variables are still in place.
  testkit::FakePrograms fakes_;
  // Puts back a display name after the unset above. The fake program does not connect to it, so no
  // server has to be running there.
  testkit::ScopedVariable display_{"DISPLAY", ":99"};
  // The suggested paths in the "--filename=" arguments are expected in this folder, which also
  // keeps the tests out of the user's own home.
  testkit::ScopedVariable home_{"HOME", fakes_.folder().string()};
  shell::TestShell shell_;
  App app_{register_units};
};

// Follows a plain save of a document without a path from the question to the written file. The
// suggestion gains the ".pdf" that the document's name lacks, while the file gets the name from
// the answer, space included.
TEST_F(FileDialogChoice, SaveAsAsksForThePdfNameAndWritesWhereTheDialogSays) {
  const fs::path chosen = dir() / "chosen name.pdf";
  dialog_answers(chosen.string() + "\n", 0);
  const engine::DocumentId id = open_unsaved("-Scan", 3);
  ASSERT_TRUE(app_.run_command("file.save").ok());
  // The request stays pending while the dialog is open, so its disappearance marks the point from
  // which the notice and the file can be checked.
  ASSERT_TRUE(frames_until([&] { return !test::save_request(app_); }));
  // A name beginning with '-' stays part of its one argument.
  const std::vector<std::string> expected{"--file-selection",
                                          "--title=Save as",
                                          "--save",
                                          "--confirm-overwrite",
                                          "--filename=" + (dir() / "-Scan.pdf").string(),
                                          "--file-filter=PDF | *.pdf"};
  EXPECT_EQ(asked(), expected);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Saved chosen name.pdf; the file was written anew, with no earlier revisions");
  EXPECT_FALSE(app_.engine().document(id)->changed());
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Three pages less the one deleted on opening. This check comes last, so a machine without the
  // tool has still run the others before the skip.
  EXPECT_EQ(testkit::run_tool({"qpdf", "--show-npages", chosen.string()}).out, "2\n");
}

TEST_F(FileDialogChoice, CancellingChangesNothing) {
  // Exit status 1 with no output is how zenity reports that the user cancelled.
  dialog_answers("", 1);
  const engine::DocumentId id = open_unsaved("Scan", 2);
  ASSERT_TRUE(app_.run_command("file.save").ok());
  ASSERT_TRUE(frames_until([&] { return !test::save_request(app_); }));
  EXPECT_FALSE(app_.notice());
  EXPECT_TRUE(app_.engine().document(id)->changed());
  EXPECT_FALSE(fs::exists(dir() / "Scan.pdf"));
}

TEST_F(FileDialogChoice, SplitPartsGoIntoTheChosenFolder) {
  const fs::path out = dir() / "out";
  fs::create_directory(out);
  dialog_answers(out.string() + "\n", 0);
  open_unsaved("Report", 5);
  // Five pages less the deleted one leave 4, and parts of 2 pages make the 2 files named in the
  // notice.
  app_.unit<SplitDialog>().split(app_.ctx(), dialogs::split_choice({2, 2.0, dialogs::SplitMode::PageCount}, {}));
  ASSERT_TRUE(frames_until([&] { return !test::folder_request(app_); }));
  EXPECT_EQ(asked(), (std::vector<std::string>{"--file-selection", "--title=Choose a folder for the split files",
                                               "--directory"}));
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Wrote 2 files to " + out.string());
}

TEST_F(FileDialogChoice, ASecondDialogIsRefusedWhileOneIsOpenAndTheAnswerComesLater) {
  dialog_answers((dir() / "photo.png").string() + "\n", 0, true);
  std::vector<fs::path> picked;
  app_.unit<OpenSaveWorkflow>().set_follow_up(
      ImagePurpose::Place, [&](Ctx&, const fs::path& file, const ImageRequestData&) { picked.push_back(file); });
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::Place, {}});
  // Waits until the program is really running, so that the second choice below meets an open
  // dialog and not one still about to start.
  ASSERT_TRUE(frames_until([&] { return fs::exists(dir() / "argv"); }));
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::FieldIcon, {}});
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Another file dialog is still open. Finish with it first.");
  // One more round of frames after the refusal: the first choice must still be pending and must
  // not have been given an answer.
  frames_until([] { return true; });
  EXPECT_NE(app_.ctx().pickers().asking<ImagePurpose>(), nullptr);
  EXPECT_TRUE(picked.empty());
  std::ofstream(dir() / "release") << "";
  ASSERT_TRUE(frames_until([&] { return !picked.empty(); }));
  EXPECT_EQ(picked, std::vector<fs::path>{dir() / "photo.png"});
  const std::vector<std::string> args = asked();
  // Fatal, because the lines below index into the list.
  ASSERT_GE(args.size(), 3u);
  EXPECT_EQ(args[1], "--title=Choose an image");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // full list of types is compared in the table of places further down.
  EXPECT_EQ(args[2].rfind("--file-filter=Images | *.png *.jpg", 0), 0u) << args[2];
}

TEST_F(FileDialogChoice, EachWindowHasItsOwnDialog) {
  // Every dialog notes that it opened and answers once released.
  const std::string started = (dir() / "started").string(), release = (dir() / "release").string();
  // The note is appended, not overwritten, so the number of "opened" lines is the number of
  // dialogs started, even across two applications.
  fakes_.install("zenity", "echo opened >> '" + started + "'\nwhile [ ! -e '" + release +
                               "' ]; do sleep 0.02; done\nprintf '%s\\n' '" + (dir() / "photo.png").string() + "'\n");
  shell::TestShell other_shell;
  App other{register_units};
  std::vector<const Ctx*> picked;
  // Both windows ask before either dialog may answer. The follow-up records the address of the
  // context it is called with, which tells the windows apart.
  for (App* app : {&app_, &other}) {
    app->unit<OpenSaveWorkflow>().set_follow_up(
        ImagePurpose::Place, [&picked](Ctx& by, const fs::path&, const ImageRequestData&) { picked.push_back(&by); });
    app->unit<OpenSaveWorkflow>().choose_image(app->ctx(), {ImagePurpose::Place, {}});
  }
  const auto both = [&](auto done) {
    // The shared helper pumps just the fixture's own application, so the second one is pumped from
    // inside the condition.
    return frames_until([&] {
      other_shell.request_repaint();
      other_shell.pump_until_idle(other);
      return done();
    });
  };
  // One window's open dialog never keeps the other's from opening.
  EXPECT_TRUE(both([&] { return testkit::read_text(started) == "opened\nopened\n"; })) << testkit::read_text(started);
  std::ofstream(release) << "";
  ASSERT_TRUE(both([&] { return picked.size() == 2; }));
  // The two answers may come in either order, so the test asks just that the contexts differ.
  EXPECT_NE(picked[0], picked[1]) << "each answer goes to the window that asked";
}

TEST_F(FileDialogChoice, AnAnswerGoesToTheChoiceThatOpenedTheDialog) {
  // The save dialog answers with a PDF name, the others with a picture.
  const std::string started = (dir() / "started").string(), release = (dir() / "release").string();
  // The second argument is the title, after "--file-selection", so the script can choose its
  // answer by the kind of question. It prints names and creates no files, so a file found under
  // one of them was written by the application.
  fakes_.install("zenity", "echo opened >> '" + started + "'\nwhile [ ! -e '" + release +
                               "' ]; do sleep 0.02; done\ncase \"$2\" in --title=Save*) echo '" +
                               (dir() / "saved.pdf").string() + "' ;; *) echo '" + (dir() / "photo.png").string() +
                               "' ;; esac\n");
  std::vector<fs::path> picked;
  app_.unit<OpenSaveWorkflow>().set_follow_up(
      ImagePurpose::Place, [&](Ctx&, const fs::path& file, const ImageRequestData&) { picked.push_back(file); });
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::Place, {}});
  ASSERT_TRUE(frames_until([&] { return testkit::read_text(started) == "opened\n"; }));
  // A save asked for meanwhile waits for a dialog of its own.
  open_unsaved("Scan", 2);
  ASSERT_TRUE(app_.run_command("file.save_as").ok());
  // The release file stays in place, so it ends the picture's dialog and also lets the save dialog
  // that follows answer without waiting.
  std::ofstream(release) << "";
  ASSERT_TRUE(frames_until([&] { return !picked.empty() && !test::save_request(app_); }));
  EXPECT_EQ(picked, std::vector<fs::path>{dir() / "photo.png"});
  // Two starts show that the save got a dialog of its own and did not take over the one already
  // open.
  EXPECT_EQ(testkit::read_text(started), "opened\nopened\n");
  EXPECT_TRUE(fs::exists(dir() / "saved.pdf"));
  EXPECT_FALSE(fs::exists(dir() / "photo.png")) << "the document went to the picture's name";
}

TEST_F(FileDialogChoice, SeveralChosenFilesJoinTheCombineList) {
  // Names with a space and with zenity's own separator '|' stay whole.
  const fs::path a = dir() / "a b.pdf";
  const fs::path b = dir() / "c|d.pdf";
  ASSERT_TRUE(testkit::write_file(a, *testkit::pdf(testkit::document("", 2))));
  ASSERT_TRUE(testkit::write_file(b, *testkit::pdf(testkit::document("", 3))));
  // One path a line, matching the newline separator asked for in place of zenity's '|', which
  // would cut "c|d.pdf" in two.
  dialog_answers(a.string() + "\n" + b.string() + "\n", 0);
  ASSERT_TRUE(app_.run_command("page.combine").ok());
  // The view has to be drawn once before its button can be found in the accessibility tree.
  frames_until([] { return true; });
  const std::optional<a11y::NodeId> add = button(app_, "Add files\u2026");
  ASSERT_TRUE(add);
  shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, *add}});
  ASSERT_TRUE(frames_until([&] { return !app_.unit<CombineFilesView>().adding(app_.ctx()); }));
  EXPECT_EQ(asked(), (std::vector<std::string>{"--file-selection", "--title=Add files", "--multiple", "--separator=\n",
                                               "--file-filter=PDF | *.pdf"}));
  ASSERT_EQ(app_.unit<CombineFilesView>().list().items.size(), 2u);
  EXPECT_EQ(app_.unit<CombineFilesView>().list().items[0].name, "a b.pdf");
  EXPECT_EQ(app_.unit<CombineFilesView>().list().items[1].name, "c|d.pdf");
}

TEST_F(FileDialogChoice, EachPlaceThatAsksGivesItsKindTitleTypesAndName) {
  const std::string convertible = "*.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.jp2 *.j2k *.jpx *.txt *.text";
  const std::string images = "*.png *.jpg *.jpeg *.tif *.tiff *.gif *.bmp *.jp2 *.j2k *.jpx";
  open_unsaved("Scan", 3);
  // One row for each place: how it is made to ask, and the exact arguments expected, in order. The
  // order of the filters counts too: inserting pages offers the combined filter first, opening a
  // file offers PDF first.
  const struct {
    std::string place;
    std::function<void(App&)> ask;
    std::vector<std::string> arguments;
  } rows[] = {
      {"file.open",
       [](App& app) { ASSERT_TRUE(app.run_command("file.open").ok()); },
       {"--file-selection", "--title=Open", "--multiple", "--separator=\n", "--file-filter=PDF | *.pdf",
        "--file-filter=Images and text (converted to PDF) | " + convertible}},
      {"insert pages",
       [](App& app) { app.ctx().requests().ask(app.ctx(), PickFilesToInsert{std::nullopt}); },
       {"--file-selection", "--title=Insert pages from a file", "--multiple", "--separator=\n",
        "--file-filter=PDF, images and text | *.pdf " + convertible, "--file-filter=PDF | *.pdf"}},
      {"page.replace",
       [](App& app) { ASSERT_TRUE(app.run_command("page.replace").ok()); },
       {"--file-selection", "--title=Choose files", "--file-filter=PDF | *.pdf"}},
      {"signature picture",
       [](App& app) {
         app.ctx().requests().ask(app.ctx(), ChooseFiles{FilePurpose::SignatureImage, false, nullptr});
       },
       {"--file-selection", "--title=Choose an image", "--file-filter=Image | *.png *.jpg *.jpeg"}},
      {"image to place",
       [](App& app) {
         app.unit<OpenSaveWorkflow>().choose_image(app.ctx(), {ImagePurpose::Place, {}});
       },
       {"--file-selection", "--title=Choose an image", "--file-filter=Images | " + images}},
      {"file.save_as",
       [](App& app) { ASSERT_TRUE(app.run_command("file.save_as").ok()); },
       {"--file-selection", "--title=Save as", "--save", "--confirm-overwrite",
        "--filename=" + (dir() / "Scan.pdf").string(), "--file-filter=PDF | *.pdf"}},
      {"measure.export",
       [](App& app) { app.ctx().requests().ask(app.ctx(), ExportMeasurements{}); },
       {"--file-selection", "--title=Save as", "--save", "--confirm-overwrite",
        "--filename=" + (dir() / "measurements.csv").string(), "--file-filter=CSV | *.csv"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.place);
    // Drops the previous row's record, so that its existence below speaks for this row's dialog.
    fs::remove(dir() / "argv");
    // Cancelling ends the choice without acting on it, so the same document serves the next row.
    dialog_answers("", 1);
    row.ask(app_);
    // Both halves are needed: "no picker open" might also hold before the dialog starts, and the
    // record alone exists while the dialog is still running.
    ASSERT_TRUE(frames_until([&] { return fs::exists(dir() / "argv") && !app_.ctx().pickers().open(); }));
    EXPECT_EQ(asked(), row.arguments);
  }
  // The streamed text is evaluated only when the expectation fails, which is exactly when there is
  // a notice to read.
  EXPECT_FALSE(app_.notice()) << app_.notice()->text;
}

TEST_F(FileDialogChoice, AnAnswerThatNamesNoFileToOpenIsRefusedAndNothingOpens) {
  // Opening a pipe that has no writer would block, and /dev/zero has no end, so such answers have
  // to be refused by their kind before reading starts.
  const fs::path fifo = dir() / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Many short names past what the dialog may answer.
  std::string flood;
  while (flood.size() <= (std::size_t{1} << 20)) flood += "/tmp/nothing-to-see-here.pdf\n";
  // The notice expected for each answer; none means the earlier notice stays. The flood row stops
  // at the first size past 1,048,576 bytes: 29 bytes a line makes 36,158 lines.
  const struct {
    std::string answer;
    std::optional<std::string> notice;
  } rows[] = {
      {"notes.pdf\n", "Couldn't read notes.pdf: not a full path"},
      {fifo.string() + "\n", "Couldn't read pipe.pdf: not a regular file"},
      {"/dev/zero\n", "Couldn't read zero: not a regular file"},
      {dir().string() + "\n", "Couldn't read " + dir().filename().string() + ": not a regular file"},
      {flood, std::nullopt},
  };
  for (const auto& row : rows) {
    // Cut to 40 characters, as the flood would otherwise put over a megabyte into a failure
    // message.
    SCOPED_TRACE(row.answer.substr(0, 40));
    fs::remove(dir() / "argv");
    // A marker text: finding it unchanged afterwards proves that the answer caused no notice of
    // its own.
    app_.ctx().notices().show("before");
    dialog_answers(row.answer, 0);
    ASSERT_TRUE(app_.run_command("file.open").ok());
    ASSERT_TRUE(frames_until([&] { return fs::exists(dir() / "argv") && !app_.ctx().pickers().open(); }));
    EXPECT_TRUE(app_.documents().empty());
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, row.notice.value_or("before"));
  }
}

TEST_F(FileDialogChoice, AnAnswerForADocumentThatChangedOrClosedMeanwhileChangesNothing) {
  const fs::path other = dir() / "other.pdf";
  ASSERT_TRUE(testkit::write_file(other, *testkit::pdf(testkit::document("", 4))));
  // What happens to the document between question and answer. An edit and a switch of tab give the
  // same notice, while closing the document leaves nothing to report on, so the marker stays.
  const struct {
    std::string meanwhile;
    std::function<void(App&, engine::DocumentId)> act;
    std::optional<std::string> notice;
  } rows[] = {
      {"edited",
       [](App& app, engine::DocumentId id) { ASSERT_TRUE(app.engine().apply(id, engine::DeletePages{{0}}).ok()); },
       "The document changed while you were choosing a file, so nothing was changed."},
      {"another tab active",
       [](App& app, engine::DocumentId) {
         // The document asked about is untouched here. It is just no longer the active one, and
         // that alone makes the answer void.
         ASSERT_TRUE(
             test::open_pdf_bytes(app, "b.pdf", std::nullopt, testkit::pdf(testkit::document("", 1)), std::nullopt)
                 .ok());
       },
       "The document changed while you were choosing a file, so nothing was changed."},
      {"closed", [](App& app, engine::DocumentId) { test::close_document_at(app, 0); }, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.meanwhile);
    while (!app_.documents().empty()) test::close_document_at(app_, 0);
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "a.pdf", std::nullopt, testkit::pdf(testkit::document("", 3)), std::nullopt).ok());
    const engine::DocumentId id = app_.documents().back().id;
    // A release file left by the row before would let this dialog answer at once, before the
    // change in between is made.
    fs::remove(dir() / "release");
    fs::remove(dir() / "argv");
    dialog_answers(other.string() + "\n", 0, true);
    ASSERT_TRUE(app_.run_command("page.replace").ok());
    ASSERT_TRUE(frames_until([&] { return fs::exists(dir() / "argv"); }));
    row.act(app_, id);
    // Set after the change, so that a notice from the change itself cannot be taken for one caused
    // by the answer.
    app_.ctx().notices().show("before");
    std::ofstream(dir() / "release") << "";
    ASSERT_TRUE(frames_until([&] { return !app_.ctx().pickers().open(); }));
    EXPECT_FALSE(app_.dialog()) << "the replace dialog stays shut";
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, row.notice.value_or("before"));
  }
}

TEST_F(FileDialogChoice, AContinuationMayAskForTheNextChoice) {
  dialog_answers((dir() / "photo.png").string() + "\n", 0);
  std::vector<std::string> heard;
  // The continuation opens a second dialog from inside the first one's answer. That works only if
  // the picker already counts as free by then, which the returned flag records.
  ASSERT_TRUE(app_.ctx().pickers().choose({.title = "First"}, [&](Ctx& ctx, std::vector<fs::path> paths) {
    heard.push_back(paths.front().filename().string());
    // The answer was taken before this runs: the next choice opens.
    heard.push_back(ctx.pickers().choose({.title = "Next"}, nullptr) ? "next opens" : "next refused");
  }));
  // The list is filled while the second dialog is still open, so the wait also covers its closing.
  // By then the record has been overwritten and holds the second title.
  ASSERT_TRUE(frames_until([&] { return !heard.empty() && !app_.ctx().pickers().open(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{"photo.png", "next opens"}));
  EXPECT_EQ(asked().at(1), "--title=Next");
}

TEST_F(FileDialogChoice, WithoutTheProgramTheTypedPathWindowShows) {
  // No fake is installed in this test, so with the real programs hidden there is no dialog program
  // to find.
  fakes_.hide_real_programs();
  const engine::DocumentId id = open_unsaved("Scan", 2);
  ASSERT_TRUE(app_.run_command("file.save").ok());
  frames_until([] { return true; });
  // The request is still pending after a round of frames and names the document, where a dialog's
  // answer or a cancel would have cleared it.
  EXPECT_EQ(test::save_request(app_), id) << "waits for the typed path";
  EXPECT_FALSE(fs::exists(dir() / "argv"));
}

}  // namespace
}  // namespace vl::desktop
