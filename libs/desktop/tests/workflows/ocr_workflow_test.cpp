// Text recognition in the window as units: the Recognize Text dialog holds
// its range to the document and runs its choice; a scan read on the worker
// gets its words as one undo step "Recognize text", and a second run finds
// the page already has text, and its words go to their document while
// another tab shows; a run while one goes, a run over a document changed
// or closed meanwhile, a cancelled run and a choice naming no page each
// say so and change nothing; a worker that dies frees its slot with "Text
// recognition stopped unexpectedly"; and chosen files get searchable
// copies in a folder, never over a file there, with their summary.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/requests/recognition.hpp"
#include "dialogs/recognize_text/recognize_text_dialog.hpp"
#include "platform/whole_file.hpp"
#include "support/unit_harness.hpp"
#include "testkit/scanned_pages.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/ocr/ocr_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Holds every run until released, so that tests can act while it goes.
class Gate {
 public:
  // Runs on the worker. The flag is raised and announced before blocking, which is what lets
  // wait_until_running() return; a run that arrives after open() finds its predicate true and
  // passes straight through.
  void wait() {
    std::unique_lock lock(mutex_);
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  // Runs on the test's thread and needs a run already started, since it has no time limit.
  // waiting_ is never lowered, so after the first arrival it returns at once.
  void wait_until_running() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_; });
  }
  // Opens the gate for good, as nothing sets open_ back. Both sides wait on one condition
  // variable, each with its own predicate, so waking everyone is harmless.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  bool open_ = false;
};

// The dialog and the workflow hold the same settings object, so a test can make a choice by
// writing to it and then ask for StartRecognition without the dialog. Members are set up in the
// order declared, so the harness and the settings exist by the time the workflow's initializer
// uses them.
struct OcrFlow : ::testing::Test {
  explicit OcrFlow(OcrRunners runners = {}) : workflow(h.add<OcrWorkflow>(settings, std::move(runners))) {}
  // Without models every test of these fixtures is skipped, the dialog's included, although that
  // one reads no page.
  void SetUp() override {
    if (!engine::ocr::models_available()) GTEST_SKIP() << "no text recognition models";
  }
  engine::DocumentId open_scan() { return h.open("scan.pdf", testkit::scan_of({testkit::text_page(kWords)})).value(); }
  // Waits for the job first and settles the harness after it, before a test reads the notice. A
  // failed ASSERT leaves only this function: the calling test goes on.
  void finish() {
    ASSERT_TRUE(h.ctx().jobs().settle(120));
    h.settle();
  }
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  // Reads the active tab's document, so a tab must be open; with another tab in front, the answer
  // is about that one.
  std::optional<std::string> undo_label() { return h.ctx().engine().document(*h.active())->undo_label(); }
  void click(const std::string& label) {
    const auto widget = enabled_widget(h.tree(), "Button", label);
    ASSERT_TRUE(widget) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }

  static constexpr std::string_view kWords = testkit::kScannedWords;
  test::UnitHarness h;
  std::shared_ptr<ocr_ui::OcrSettings> settings = std::make_shared<ocr_ui::OcrSettings>();
  RecognizeTextDialog* dialog = h.add<RecognizeTextDialog>(settings);
  OcrWorkflow* workflow;
  testkit::ScratchDir dir;
};

// Runs that wait at the gate before reading.
struct HeldOcrFlow : OcrFlow {
  // The base is built before the gate, so the lambda captures this and touches the gate only once
  // a run starts. The gate is also destroyed before the harness, so a test must open it and finish
  // its run before ending.
  HeldOcrFlow()
      : OcrFlow({.pages = [this](const engine::ocr::OcrJob& job, const engine::ocr::SharedEngine& engine,
                                 const base::Progress& progress) {
          gate.wait();
          return engine::ocr::recognize_job(job, engine, progress);
        }}) {}
  Gate gate;
};

// A first run whose worker dies, then runs as the engine does them.
struct DyingOcrFlow : OcrFlow {
  DyingOcrFlow()
      : OcrFlow({.pages =
                     [this](const engine::ocr::OcrJob& job, const engine::ocr::SharedEngine& engine,
                            const base::Progress& progress) {
                       // Counted on the worker, hence the atomic: the first run sees 0 and dies,
                       // the second sees 1 and reads the page.
                       if (runs++ == 0) throw std::runtime_error("worker died");
                       return engine::ocr::recognize_job(job, engine, progress);
                     },
                 .file =
                     [this](std::string name, engine::FileBytes bytes, const engine::ocr::OcrOptions& options,
                            const engine::ocr::SharedEngine& engine) {
                       // Chosen by name and not by count, so first.pdf is done before the worker
                       // dies on the second file.
                       if (name == "second.pdf") throw std::bad_alloc();
                       return engine::ocr::recognize_file(std::move(name), std::move(bytes), options, engine);
                     }}) {}
  std::atomic<int> runs = 0;
};

TEST_F(OcrFlow, TheDialogHoldsItsRangeToTheDocumentAndOffersTheRun) {
  h.open("five.pdf", testkit::pdf(testkit::document("", 5)));
  settings->scope = ocr_ui::PageScope::PageRange;
  settings->first_page = 7;
  settings->last_page = 9;
  ASSERT_TRUE(h.run("ocr.recognize").ok());
  h.settle();
  EXPECT_EQ(h.dialog(), DialogKind::RecognizeText);
  // The range 7 to 9 lies wholly past the five pages, so both ends come down to 5. The held values
  // are written back to the shared settings, where the workflow finds them.
  EXPECT_EQ(settings->first_page, 5u);
  EXPECT_EQ(settings->last_page, 5u);
  EXPECT_TRUE(shows_label(h.tree(), "Recognize Text"));
  EXPECT_TRUE(shows_label(h.tree(), "Pages"));
  EXPECT_TRUE(shows_label(h.tree(), "Settings"));
  EXPECT_TRUE(enabled_widget(h.tree(), "Button", "Recognize text"));
  click("Cancel");
  EXPECT_EQ(h.dialog(), std::nullopt);
  EXPECT_FALSE(h.ctx().jobs().running());
}

TEST_F(OcrFlow, AScansWordsComeInAsOneUndoStepAndASecondRunFindsThemThere) {
  open_scan();
  ASSERT_TRUE(h.run("ocr.recognize").ok());
  h.settle();
  click("Recognize text");
  ASSERT_TRUE(h.ctx().jobs().running());
  EXPECT_EQ(h.ctx().jobs().running()->name, "ocr");
  finish();
  EXPECT_EQ(notice(), "Recognized 3 words on 1 page");
  EXPECT_EQ(undo_label(), "Recognize text");
  // Reading the saved bytes with pdftotext shows that the words are in the file itself, not only
  // counted in the notice.
  const engine::FileBytes saved = h.ctx().engine().save_incremental_bytes(*h.active()).value();
  EXPECT_EQ(testkit::texts(testkit::pdftotext_words(saved->span())),
            (std::vector<std::string>{"Vellarin", "recognises", "12345"}));

  // The words added by the first run now count as the page's text, so the page is passed over: 0
  // words, 0 pages, 1 page that already had text.
  ASSERT_TRUE(h.ask(StartRecognition{}));
  finish();
  EXPECT_EQ(notice(), "Recognized 0 words on 0 pages; 1 page already had text");
}

TEST_F(OcrFlow, AChoiceThatNamesNoPageStartsNothing) {
  open_scan();
  // As the control channel may leave it, without the dialog's hold.
  settings->scope = ocr_ui::PageScope::PageRange;
  // Against the scan's single page: 0-0 names no page, as pages count from 1 here, 5-2 runs
  // backwards, and 2-3 starts past the end.
  const std::pair<std::uint64_t, std::uint64_t> ranges[] = {{0, 0}, {5, 2}, {2, 3}};
  for (const auto& [first, last] : ranges) {
    settings->first_page = first;
    settings->last_page = last;
    // The request counts as answered even when nothing starts, so the refusal shows only in the
    // notice and in the absence of a job.
    ASSERT_TRUE(h.ask(StartRecognition{}));
    EXPECT_EQ(notice(), "No pages match those choices") << first << "-" << last;
    EXPECT_FALSE(h.ctx().jobs().running());
  }
}

TEST_F(HeldOcrFlow, ASecondRunIsRefusedAndAChangedDocumentGetsNoWords) {
  const engine::DocumentId id = open_scan();
  ASSERT_TRUE(h.ask(StartRecognition{}));
  gate.wait_until_running();
  EXPECT_EQ(notice(), "Recognizing text\u2026 page 1 of 1");
  ASSERT_TRUE(h.ask(StartRecognition{}));
  EXPECT_EQ(notice(), "Text recognition is already running");
  ASSERT_TRUE(h.ctx().edits().apply(id, engine::RotatePages{{0}, 90}));
  // The rotation is now the newest undo step. Had the words been added after it, the label would
  // read "Recognize text" at the end.
  const std::optional<std::string> rotated = undo_label();
  gate.open();
  finish();
  EXPECT_EQ(notice(), "The document changed while its text was being recognized, so no text was added.");
  EXPECT_EQ(undo_label(), rotated);
}

TEST_F(HeldOcrFlow, TheWordsGoToTheirDocumentWhileAnotherTabShows) {
  const engine::DocumentId id = open_scan();
  ASSERT_TRUE(h.ask(StartRecognition{}));
  gate.wait_until_running();
  // Opening other.pdf makes it the active tab. The scan is therefore looked up by its id below,
  // while undo_label() reads other.pdf, which must have no step.
  h.open("other.pdf", testkit::pdf(testkit::document("", 2)));
  gate.open();
  finish();
  EXPECT_EQ(notice(), "Recognized 3 words on 1 page");
  EXPECT_EQ(h.ctx().engine().document(id)->undo_label(), "Recognize text");
  EXPECT_EQ(undo_label(), std::nullopt);
}

TEST_F(HeldOcrFlow, AClosedDocumentGetsNoWordsAndSaysWhy) {
  open_scan();
  ASSERT_TRUE(h.ask(StartRecognition{}));
  gate.wait_until_running();
  // Closes the only tab while the worker waits. No document is active afterwards, so the notice
  // alone is checked and undo_label() is not called.
  h.close_tab(0);
  gate.open();
  finish();
  EXPECT_EQ(notice(), "The recognized text was not added to scan.pdf because its tab was closed.");
}

TEST_F(HeldOcrFlow, ACancelledRunSaysSoAndAddsNothing) {
  open_scan();
  ASSERT_TRUE(h.ask(StartRecognition{}));
  gate.wait_until_running();
  h.ctx().jobs().cancel();
  // Cancelling does not open the gate: the worker still has to be let through before finish() can
  // see the job end.
  gate.open();
  finish();
  EXPECT_EQ(notice(), "Text recognition cancelled");
  EXPECT_EQ(undo_label(), std::nullopt);
}

TEST_F(DyingOcrFlow, AWorkerThatDiesSaysSoAndTheNextRunStarts) {
  open_scan();
  ASSERT_TRUE(h.ask(StartRecognition{}));
  finish();
  EXPECT_EQ(notice(), "Text recognition stopped unexpectedly");
  EXPECT_EQ(undo_label(), std::nullopt);
  ASSERT_TRUE(h.ask(StartRecognition{}));
  finish();
  EXPECT_EQ(notice(), "Recognized 3 words on 1 page");
}

// Files chosen for ocr.recognize_batch and the folder for their copies.
void choose_files(test::UnitHarness& h, std::vector<fs::path> files, const fs::path& folder) {
  // The two pickers are answered in turn, files before folder, with the harness settled between
  // them. The folder answer is not settled here; finish() does that once the job is over.
  ASSERT_TRUE(h.run("ocr.recognize_batch").ok());
  h.ctx().pickers().answer<OcrFilesChoice>(h.ctx(), std::move(files));
  h.settle();
  h.ctx().pickers().answer<OcrFolderChoice>(h.ctx(), {folder});
}

void write(const fs::path& path, const engine::FileBytes& bytes) {
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

TEST_F(OcrFlow, ChosenFilesGetSearchableCopiesBesideWhatIsThereAndTheFailedAreListed) {
  const engine::FileBytes scan = testkit::scan_of({testkit::text_page(kWords)});
  const fs::path in = dir / "in", out = dir / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  write(in / "first.pdf", scan);
  std::ofstream(in / "broken.pdf") << "not a PDF";
  write(in / "third.pdf", scan);
  // A file of that name in the folder already stays as it is.
  std::ofstream(out / "third.pdf") << "kept";
  // The broken file stands between two good ones, so third.pdf being recognized shows that a
  // failure does not end the run.
  choose_files(h, {in / "first.pdf", in / "broken.pdf", in / "third.pdf"}, out);
  ASSERT_TRUE(h.ctx().jobs().running());
  EXPECT_EQ(h.ctx().jobs().running()->name, "ocr_files");
  finish();
  // Three words from each of the two scans make 6. The reason given after broken.pdf is left open,
  // hence the check of the beginning only.
  EXPECT_TRUE(notice().starts_with("Recognized 6 words in 2 files; failed: broken.pdf: ")) << notice();
  EXPECT_EQ(testkit::texts(testkit::pdftotext_words(out / "first.pdf")),
            (std::vector<std::string>{"Vellarin", "recognises", "12345"}));
  EXPECT_EQ(testkit::texts(testkit::pdftotext_words(out / "third (2).pdf")),
            (std::vector<std::string>{"Vellarin", "recognises", "12345"}));
  std::ifstream kept(out / "third.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  EXPECT_FALSE(fs::exists(out / "broken.pdf"));
}

TEST_F(DyingOcrFlow, AFilesWorkerThatDiesSaysHowFarItCameAndTheNextRunStarts) {
  const engine::FileBytes scan = testkit::scan_of({testkit::text_page(kWords)});
  const fs::path out = dir / "out";
  fs::create_directories(out);
  write(dir / "first.pdf", scan);
  write(dir / "second.pdf", scan);
  choose_files(h, {dir / "first.pdf", dir / "second.pdf"}, out);
  finish();
  // The three words of first.pdf still count, and its copy stays in the folder.
  EXPECT_EQ(notice(), "Text recognition stopped unexpectedly. Recognized 3 words in 1 file");
  EXPECT_TRUE(fs::exists(out / "first.pdf"));
  choose_files(h, {dir / "first.pdf"}, out);
  finish();
  EXPECT_EQ(notice(), "Recognized 3 words in 1 file");
  // The copy left by the run that died already has the name first.pdf, so the new one is numbered.
  EXPECT_TRUE(fs::exists(out / "first (2).pdf"));
}

}  // namespace
}  // namespace vl::desktop
