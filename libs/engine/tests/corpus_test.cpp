// Real files through the engine: signed files refuse full rewrites, and
// opening, editing, undoing and saving gives the opened bytes back.
#include <gtest/gtest.h>

#include <mutex>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "testkit/corpus.hpp"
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

}  // namespace
}  // namespace vl::engine
