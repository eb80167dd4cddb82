// The recovery workflow writing this run's copies on a job: the window goes
// on while they are written, a document saved or closed while its copy is
// on its way keeps no copy in the folder, a writing that fails is told
// once and tried again at the next interval, and the last copies as the
// run ends are written at once, after the copy in hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/requests/recovery.hpp"
#include "support/unit_harness.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

std::size_t files_in(const fs::path& folder, std::string_view extension) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == extension;
  return count;
}

// This run's folder, whose lock the test can hold so that a writing waits
// on it (a second open of the lock file is a lock of its own).
struct Writing {
  Writing() {
    unit = h.add<RecoveryWorkflow>(std::make_shared<RecoveryOffers>());
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_TRUE(h.ask(StartRecovery{std::make_shared<RecoveryFolder>(folder, ::getpid())}));
    document = h.open("two.pdf", testkit::pdf(testkit::document("", 2))).value_or(0);
    EXPECT_TRUE(h.engine().apply(document, engine::RotatePages{{0}, 90}).ok());
  }
  ~Writing() { release(); }
  void hold() {
    held = ::open((folder / (std::to_string(::getpid()) + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
  }
  void release() {
    if (held < 0) return;
    ::close(held);
    held = -1;
  }
  // Waits for the writing and takes its result.
  void finish() {
    release();
    ASSERT_TRUE(h.ctx().jobs().settle(10));
    h.settle();
    EXPECT_FALSE(h.ctx().jobs().busy("recovery.copies"));
  }

  testkit::ScratchDir scratch;
  fs::path folder = scratch / "Recovery";
  test::UnitHarness h;
  RecoveryWorkflow* unit = nullptr;
  engine::DocumentId document = 0;
  int held = -1;
};

TEST(RecoveryWriting, ACopyOnItsWayIsRemovedWhenItsDocumentIsSavedOrClosed) {
  const struct {
    const char* meanwhile;
    std::function<void(Writing&)> act;
    std::size_t copies;
  } cases[] = {
      {"nothing", [](Writing&) {}, 1},
      {"the tab closed", [](Writing& w) { w.h.close_tab(0); }, 0},
      {"the document saved",
       [](Writing& w) {
         const engine::Document* document = w.h.engine().document(w.document);
         ASSERT_TRUE(w.h.engine().mark_saved(w.document, document->source_bytes(), std::nullopt).ok());
         w.h.ask(ForgetRecoveryCopy{w.document});
       },
       0},
      {"every document saved, as the window ends",
       [](Writing& w) {
         const engine::Document* document = w.h.engine().document(w.document);
         ASSERT_TRUE(w.h.engine().mark_saved(w.document, document->source_bytes(), std::nullopt).ok());
         w.h.ask(ForgetRecoveryCopiesIfSaved{});
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    Writing w;
    w.hold();
    w.unit->write_copies(w.h.ctx());
    EXPECT_TRUE(w.h.ctx().jobs().busy("recovery.copies")) << "written on a job, not in the frame";
    EXPECT_EQ(files_in(w.folder, ".json"), 0u);
    c.act(w);
    w.finish();
    EXPECT_EQ(files_in(w.folder, ".json"), c.copies);
    EXPECT_EQ(files_in(w.folder, ".pdf"), c.copies);
    // No temporary file of the writing is left either.
    std::size_t others = 0;
    for (const auto& entry : fs::directory_iterator(w.folder)) {
      const fs::path extension = entry.path().extension();
      others += extension != ".json" && extension != ".pdf" && extension != ".lock";
    }
    EXPECT_EQ(others, 0u);
  }
}

TEST(RecoveryWriting, AWritingStillRunningIsNotStartedAgainAndTheNextChangeIsCopied) {
  Writing w;
  w.hold();
  w.unit->write_copies(w.h.ctx());
  ASSERT_TRUE(w.h.ctx().jobs().busy("recovery.copies"));
  // A second timer meanwhile takes nothing: the change stays to be copied.
  ASSERT_TRUE(w.h.engine().apply(w.document, engine::RotatePages{{1}, 90}).ok());
  w.unit->write_copies(w.h.ctx());
  w.finish();
  ASSERT_EQ(files_in(w.folder, ".json"), 1u);
  w.unit->write_copies(w.h.ctx());
  EXPECT_TRUE(w.h.ctx().jobs().busy("recovery.copies")) << "the later change is written next";
  w.finish();
  EXPECT_EQ(files_in(w.folder, ".json"), 1u) << "under the same key";
  // Closed after its copy was written: the copy goes at once.
  w.h.close_tab(0);
  EXPECT_EQ(files_in(w.folder, ".json"), 0u);
}

TEST(RecoveryWriting, AFolderThatCannotBeWrittenIsToldOnceTriedAgainAndToldWhenItWorks) {
  Writing w;
  const auto notice = [&w] { return w.h.ctx().notices().current() ? w.h.ctx().notices().current()->text : ""; };
  const std::string failed = "Unsaved changes can't be kept for recovery: ";
  // A file where the folder should be: neither copy nor lock can be made.
  fs::remove_all(w.folder);
  ASSERT_TRUE(testkit::write_file(w.folder, base::as_bytes("not a folder")));
  w.unit->write_copies(w.h.ctx());
  ASSERT_TRUE(w.h.ctx().jobs().busy("recovery.copies"));
  w.finish();
  EXPECT_TRUE(fs::is_regular_file(w.folder));
  ASSERT_EQ(notice().rfind(failed, 0), 0u) << notice();
  EXPECT_NE(notice().find(w.folder.string()), std::string::npos) << "the reason names the folder: " << notice();
  w.h.ctx().notices().withdraw(notice());

  // The next interval tries the same change again, and a second failure
  // is not told again.
  w.unit->write_copies(w.h.ctx());
  ASSERT_TRUE(w.h.ctx().jobs().busy("recovery.copies")) << "the failed change is tried again";
  w.finish();
  EXPECT_EQ(notice(), "");

  // Once the folder can be written, the copy is made and the user told.
  fs::remove(w.folder);
  fs::create_directories(w.folder);
  w.unit->write_copies(w.h.ctx());
  EXPECT_TRUE(w.h.ctx().jobs().busy("recovery.copies"));
  w.finish();
  EXPECT_EQ(files_in(w.folder, ".json"), 1u);
  EXPECT_EQ(files_in(w.folder, ".pdf"), 1u);
  EXPECT_EQ(notice(), "Unsaved changes are kept for recovery again.");
  // Written, the change is not written again until the next one.
  w.unit->write_copies(w.h.ctx());
  EXPECT_FALSE(w.h.ctx().jobs().busy("recovery.copies"));
}

TEST(RecoveryWriting, TheLastCopiesAreWrittenAtOnceAfterTheOneInHandAndNoWritingFollows) {
  Writing w;
  // A writing waits on the lock with the document's first change.
  w.hold();
  w.unit->write_copies(w.h.ctx());
  ASSERT_TRUE(w.h.ctx().jobs().busy("recovery.copies"));
  ASSERT_TRUE(w.h.engine().apply(w.document, engine::RotatePages{{1}, 90}).ok());
  w.release();
  // The run ends: the copy is of the document as it is now, on this thread.
  ASSERT_TRUE(w.h.ask(KeepRecoveryCopiesNow{}));
  EXPECT_EQ(files_in(w.folder, ".json"), 1u);
  ASSERT_EQ(files_in(w.folder, ".pdf"), 1u);
  w.finish();
  fs::path copy;
  for (const auto& entry : fs::directory_iterator(w.folder)) {
    if (entry.path().extension() == ".pdf") copy = entry.path();
  }
  const base::ByteVec read = testkit::read_file(copy);
  const base::ByteSpan now(*w.h.engine().document(w.document)->source_bytes());
  EXPECT_TRUE(std::equal(read.begin(), read.end(), now.begin(), now.end())) << "the copy is not of the last change";
  // No writing after the last copies.
  ASSERT_TRUE(w.h.engine().apply(w.document, engine::RotatePages{{0}, 90}).ok());
  w.unit->write_copies(w.h.ctx());
  EXPECT_FALSE(w.h.ctx().jobs().busy("recovery.copies"));
}

}  // namespace
}  // namespace vl::desktop
