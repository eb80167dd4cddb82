// Real files through the engine: signed files refuse full rewrites, and
// opening, editing, undoing and saving gives the opened bytes back.
#include <gtest/gtest.h>

#include <mutex>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/self_child.hpp"

namespace vl::engine {
namespace {

using test::protect;
using test::text;

FileBytes corpus_bytes(const std::string& name) {
  return std::make_shared<const base::ByteVec>(testkit::read_file(testkit::corpus_dir() / name));
}

TEST(EngineCorpus, SignedFileRefusesFullRewrites) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Row {
    const char* file;
    std::optional<std::string> password;
    Edit edit;
    const char* refusal;
  };
  const Row rows[] = {
      // Two signatures; protecting would rewrite the file.
      {"pdfium__two_signatures.pdf", std::nullopt, protect("pw"),
       "Protect with password isn't possible in a signed document: it would rewrite the file and invalidate the "
       "signatures"},
      // A batch is refused under its own label.
      {"pdfium__signature_no_sub_filter.pdf", std::nullopt, Batch{"Secure the file", {protect(std::nullopt, "o")}},
       "Secure the file isn't possible in a signed document: it would rewrite the file and invalidate the "
       "signatures"},
      // Signed and encrypted, opened with its empty user password: the
      // permissions refuse first.
      {"pdfjs__issue17069.pdf", "", RemoveSecurity{},
       "the document's security settings don't allow changing security; open it with the owner password to make "
       "this change"},
  };
  for (const Row& row : rows) {
    Engine engine;
    const FileBytes bytes = corpus_bytes(row.file);
    auto opened = engine.open(row.file, std::nullopt, bytes, row.password);
    ASSERT_TRUE(opened.ok()) << row.file << ": " << opened.error().message();
    const DocumentId id = opened.value();
    const Document& session = *engine.document(id);
    EXPECT_TRUE(session.is_signed()) << row.file;
    EXPECT_EQ(engine.save_full_bytes(id).error().message(),
              "this document is signed: rewriting it would invalidate its signatures (save it incrementally instead)");
    EXPECT_EQ(text(engine.apply(id, row.edit)), row.refusal);
    EXPECT_EQ(session.revision(), 0u);
    const FileBytes saved = engine.save_incremental_bytes(id).value();
    ASSERT_GE(saved->size(), bytes->size());
    EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), saved->begin())) << row.file;
  }
}

// Every cleanly checked corpus file: an unchanged save is the opened
// buffer itself, and protect-then-undo saves the opened bytes again.
TEST(EngineCorpus, RoundTripsGiveTheOpenedBytes) {
  VL_SKIP_WITHOUT_CORPUS();
  std::vector<testkit::CorpusFile> files;
  for (testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.qpdf_check == 0 && !file.has_kind("password-unknown")) files.push_back(std::move(file));
  }
  std::mutex mutex;
  std::vector<std::string> failures;
  std::size_t edited = 0;
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    const testkit::CorpusFile& file = files[i];
    const FileBytes bytes = std::make_shared<const base::ByteVec>(testkit::read_file(file.path));
    Engine engine;
    auto opened = engine.open(file.name, file.path, bytes, file.user_password);
    std::string failure;
    bool did_edit = false;
    if (!opened.ok() && file.has_kind("unicode-password") &&
        opened.error().is<render::inspect::OpenError::WrongPassword>()) {
      // Passwords whose normalisation readers disagree on; the manifest
      // says they may or may not open.
    } else if (!opened.ok()) {
      failure = "does not open: " + opened.error().message();
    } else if (engine.save_incremental_bytes(opened.value()).value() != bytes) {
      failure = "an unchanged save is not the opened buffer";
    } else if (engine.document(opened.value())->is_readable() && !engine.document(opened.value())->is_signed() &&
               engine.document(opened.value())->has_full_permissions()) {
      const DocumentId id = opened.value();
      const std::string applied = text(engine.apply(id, protect("pw")));
      const std::string undone = applied == "ok" ? text(engine.undo(id)) : applied;
      auto saved = engine.save_incremental_bytes(id);
      if (applied != "ok" || undone != "Protect with password") {
        failure = "protect and undo: " + applied + " / " + undone;
      } else if (!saved.ok() || *saved.value() != *bytes) {
        failure = "protect, undo and save changed the bytes";
      }
      did_edit = true;
    }
    std::lock_guard lock(mutex);
    if (!failure.empty()) failures.push_back(file.name + ": " + failure);
    edited += did_edit ? 1 : 0;
  });
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GE(edited, 100u) << "of " << files.size();
}

// A signed file takes page changes, but its next save stays incremental
// (the deletion's full rewrite is not asked for), keeping its bytes.
TEST(EngineCorpus, SignedFileTakesPageChangesIncrementally) {
  VL_SKIP_WITHOUT_CORPUS();
  Engine engine;
  const FileBytes bytes = corpus_bytes("pdfium__two_signatures.pdf");
  const DocumentId id = engine.open("signed.pdf", std::nullopt, bytes, std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, InsertBlankPage{1, 612, 792})), "ok");
  ASSERT_EQ(text(engine.apply(id, DeletePages{{1}})), "ok");
  ASSERT_EQ(text(engine.apply(id, SetInfo{"Title", "Signed and edited"})), "ok");
  const FileBytes saved = engine.save_incremental_bytes(id).value();
  ASSERT_GT(saved->size(), bytes->size());
  EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), saved->begin()));
  Engine reopened;
  const DocumentId again = reopened.open("saved.pdf", std::nullopt, saved, std::nullopt).value();
  EXPECT_EQ(reopened.document(again)->view().pages.size(), 1u);
  EXPECT_EQ(reopened.document(again)->view().title, "Signed and edited");
  EXPECT_TRUE(reopened.document(again)->is_signed());
}

// Every cleanly checked corpus file that may be edited: a page turned, a
// title, a bookmark and a page label, saved incrementally. The saved file
// passes qpdf --check and reopens with what the edits made.
TEST(EngineCorpus, PageEditsSaveFilesPeersAccept) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  std::vector<testkit::CorpusFile> files;
  for (testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.qpdf_check == 0 && !file.has_kind("password-unknown")) files.push_back(std::move(file));
  }
  testkit::ScratchDir dir;
  std::mutex mutex;
  std::vector<std::string> failures;
  std::size_t edited = 0;
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    const testkit::CorpusFile& file = files[i];
    const FileBytes bytes = std::make_shared<const base::ByteVec>(testkit::read_file(file.path));
    Engine engine;
    auto opened = engine.open(file.name, file.path, bytes, file.user_password);
    if (!opened.ok()) return;  // the round-trip test reports files that do not open
    const Document& session = *engine.document(opened.value());
    if (!session.can_change_pages() || !session.can_edit_content()) return;
    const int rotation = session.view().pages.at(0).rotation;
    const Edit edit =
        Batch{"Tidy",
              {RotatePages{{0}, 90}, SetInfo{"Title", "Edited title"}, AddBookmark{{}, "Edited bookmark", 0, 0},
               NumberPages{"E-", 0, 0, 7, organize::labels::LabelStyle::Decimal}}};
    std::string failure = text(engine.apply(opened.value(), edit));
    if (failure == "ok") {
      failure.clear();
      const FileBytes saved = engine.save_incremental_bytes(opened.value()).value();
      const std::filesystem::path path = dir / (std::to_string(i) + ".pdf");
      std::vector<std::string> check{"qpdf"};
      if (file.user_password) check.push_back("--password=" + *file.user_password);
      check.insert(check.end(), {"--check", path.string()});
      Engine again;
      auto reread = again.open(file.name, std::nullopt, saved, file.user_password);
      if (!testkit::write_file(path, *saved) || testkit::run_tool(check).exit_code != 0) {
        failure = "qpdf --check fails on the saved file";
      } else if (!reread.ok()) {
        failure = "the saved file does not reopen: " + reread.error().message();
      } else {
        const auto& view = again.document(reread.value())->view();
        if (view.pages[0].rotation != (rotation + 90) % 360) failure = "the page did not turn";
        if (view.title != "Edited title") failure = "the title is not there";
        if (view.pages[0].label != "E-7") failure = "the label is " + view.pages[0].label;
        if (view.outline.empty() || view.outline[0].title != "Edited bookmark") failure = "no bookmark";
      }
    }
    std::lock_guard lock(mutex);
    if (!failure.empty()) failures.push_back(file.name + ": " + failure);
    ++edited;
  });
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GE(edited, 100u) << "of " << files.size();
}

}  // namespace
}  // namespace vl::engine
