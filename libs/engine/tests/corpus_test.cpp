// Real files through the engine: signed files refuse full rewrites,
// opening, editing, undoing and saving gives the opened bytes back, and
// new documents made of their pages agree with qpdf's.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>
#include <numeric>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "render/inspect/open_document.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/self_child.hpp"

namespace vl::engine {
namespace {

// A combined file's bytes, or its error.
base::Result<FileBytes, EngineError> combined_bytes(base::Result<CombinedFile, EngineError> combined) {
  if (!combined.ok()) return base::err(std::move(combined).error());
  return std::move(combined).value().bytes;
}

using test::protect;
using test::text;

FileBytes corpus_bytes(const std::string& name) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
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

// What a check made of one file: why it failed (empty when it passed) and
// whether it edited the file.
struct Outcome {
  std::string failure;
  bool edited = false;
};

using Opening = base::Result<DocumentId, render::inspect::OpenError>;
using FileCheck = std::function<Outcome(const testkit::CorpusFile&, const FileBytes&, Engine&, const Opening&)>;

// Opens every cleanly checked corpus file whose password is known in an
// engine of its own, four at a time, and checks it. Every failure is
// reported; at least 100 files must have been edited.
void check_clean_files(const FileCheck& check) {
  std::vector<testkit::CorpusFile> files;
  for (testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.qpdf_check == 0 && !file.has_kind("password-unknown")) files.push_back(std::move(file));
  }
  std::mutex mutex;
  std::vector<std::string> failures;
  std::size_t edited = 0;
  testkit::run_parallel(files.size(), 4, [&](std::size_t i) {
    const testkit::CorpusFile& file = files[i];
    const FileBytes bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path));
    Engine engine;
    const Opening opened = engine.open(file.name, file.path, bytes, file.user_password);
    const Outcome outcome = check(file, bytes, engine, opened);
    std::lock_guard lock(mutex);
    if (!outcome.failure.empty()) failures.push_back(file.name + ": " + outcome.failure);
    edited += outcome.edited ? 1 : 0;
  });
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GE(edited, 100u) << "of " << files.size();
}

// The opening leaves the font list out; asked for, it is the list the
// opening would give, and after an edit the list of the edited bytes.
TEST(EngineCorpus, TheFontListIsReadWhenAskedForAndAgainAfterAnEdit) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Row {
    const char* file;
    std::optional<std::string> password;
  };
  const Row rows[] = {{"pdfjs__freeculture.pdf", std::nullopt},
                      {"pdfjs__tracemonkey.pdf", std::nullopt},
                      {"pdfjs__simpletype3font.pdf", std::nullopt},
                      {"pdfium__encrypted.pdf", "1234"}};
  for (const Row& row : rows) {
    Engine engine;
    const FileBytes bytes = corpus_bytes(row.file);
    auto opened = engine.open(row.file, std::nullopt, bytes, row.password);
    ASSERT_TRUE(opened.ok()) << row.file << ": " << opened.error().message();
    const Document& session = *engine.document(opened.value());
    EXPECT_TRUE(session.view().fonts.empty()) << row.file;
    const auto listed = render::inspect::open_document(bytes, row.password);
    ASSERT_TRUE(listed.ok()) << row.file;
    EXPECT_FALSE(listed->fonts.empty()) << row.file;
    EXPECT_EQ(session.fonts(), listed->fonts) << row.file;
  }

  Engine engine;
  const DocumentId id = engine.open("book", std::nullopt, corpus_bytes("pdfjs__freeculture.pdf"), std::nullopt).value();
  const std::size_t before = engine.document(id)->fonts().size();
  std::vector<std::uint64_t> all_but_the_cover(engine.document(id)->view().pages.size() - 1);
  std::iota(all_but_the_cover.begin(), all_but_the_cover.end(), 1);
  ASSERT_EQ(text(engine.apply(id, DeletePages{all_but_the_cover})), "ok");
  const Document& cover = *engine.document(id);
  const auto listed = render::inspect::open_document(cover.source_bytes(), std::nullopt);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(cover.fonts(), listed->fonts);
  EXPECT_LT(cover.fonts().size(), before);
}

// Every cleanly checked corpus file: an unchanged save is the opened
// buffer itself, and protect-then-undo saves the opened bytes again.
TEST(EngineCorpus, RoundTripsGiveTheOpenedBytes) {
  VL_SKIP_WITHOUT_CORPUS();
  check_clean_files([](const testkit::CorpusFile& file, const FileBytes& bytes, Engine& engine, const Opening& opened) {
    if (!opened.ok() && file.has_kind("unicode-password") &&
        opened.error().is<render::inspect::OpenError::WrongPassword>()) {
      // Passwords whose normalisation readers disagree on; the manifest
      // says they may or may not open.
      return Outcome{};
    }
    if (!opened.ok()) return Outcome{"does not open: " + opened.error().message()};
    const DocumentId id = opened.value();
    const Document& session = *engine.document(id);
    // A dynamic XFA form is laid out as it opens: its opened buffer is the
    // laid-out document.
    if (engine.save_incremental_bytes(id).value() != session.source_bytes())
      return Outcome{"an unchanged save is not the opened buffer"};
    if (session.source_bytes() != bytes) {
      const auto& messages = session.form_messages();
      if (messages.empty() || !messages.front().starts_with("Dynamic XFA form laid out from its template: ")) {
        return Outcome{"the opened buffer is not the file"};
      }
      return Outcome{};
    }
    if (!session.is_readable() || session.is_signed() || !session.has_full_permissions()) return Outcome{};
    const std::string applied = text(engine.apply(id, protect("pw")));
    const std::string undone = applied == "ok" ? text(engine.undo(id)) : applied;
    auto saved = engine.save_incremental_bytes(id);
    if (applied != "ok" || undone != "Protect with password") {
      return Outcome{"protect and undo: " + applied + " / " + undone, true};
    }
    if (!saved.ok() || *saved.value() != *bytes) return Outcome{"protect, undo and save changed the bytes", true};
    return Outcome{"", true};
  });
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
  testkit::ScratchDir dir;
  std::atomic<std::size_t> next_name = 0;
  check_clean_files([&](const testkit::CorpusFile& file, const FileBytes&, Engine& engine, const Opening& opened) {
    if (!opened.ok()) return Outcome{};  // the round trips report files that do not open
    const Document& session = *engine.document(opened.value());
    if (!session.can_change_pages() || !session.can_edit_content()) return Outcome{};
    const int rotation = session.view().pages.at(0).rotation;
    const Edit edit =
        Batch{"Tidy",
              {RotatePages{{0}, 90}, SetInfo{"Title", "Edited title"}, AddBookmark{{}, "Edited bookmark", 0, 0},
               NumberPages{"E-", 0, 0, 7, organize::labels::LabelStyle::Decimal}}};
    const std::string applied = text(engine.apply(opened.value(), edit));
    if (applied != "ok") return Outcome{applied, true};
    const FileBytes saved = engine.save_incremental_bytes(opened.value()).value();
    const std::filesystem::path path = dir / (std::to_string(next_name++) + ".pdf");
    std::vector<std::string> check{"qpdf"};
    if (file.user_password) check.push_back("--password=" + *file.user_password);
    check.insert(check.end(), {"--check", path.string()});
    if (!testkit::write_file(path, *saved) || testkit::run_tool(check).exit_code != 0) {
      return Outcome{"qpdf --check fails on the saved file", true};
    }
    Engine again;
    auto reread = again.open(file.name, std::nullopt, saved, file.user_password);
    if (!reread.ok()) return Outcome{"the saved file does not reopen: " + reread.error().message(), true};
    const auto& view = again.document(reread.value())->view();
    if (view.pages[0].rotation != (rotation + 90) % 360) return Outcome{"the page did not turn", true};
    if (view.title != "Edited title") return Outcome{"the title is not there", true};
    if (view.pages[0].label != "E-7") return Outcome{"the label is " + view.pages[0].label, true};
    if (view.outline.empty() || view.outline[0].title != "Edited bookmark") return Outcome{"no bookmark", true};
    return Outcome{"", true};
  });
}

// qpdf's page count of a file read with the password; 0 when it can't tell.
std::uint64_t qpdf_page_count(const std::filesystem::path& path, const std::optional<std::string>& password) {
  std::vector<std::string> argv = {"qpdf", "--show-npages", path.string()};
  if (password) argv.push_back("--password=" + *password);
  const testkit::ProcessResult out = testkit::run_tool(argv);
  return out.exit_code == 0 || out.exit_code == 3 ? std::stoull("0" + out.out) : 0;
}

// Every cleanly checked corpus file whose pages may be taken out: its last
// and first pages extracted, the file combined with itself (page 1, then
// every page) next to qpdf --empty --pages doing the same, and the file
// split in two. Page counts agree, and qpdf --check passes on ours (read
// with the file's password, which the new files keep).
TEST(EngineCorpus, NewDocumentsAgreeWithQpdf) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir dir;
  std::atomic<std::size_t> next_name = 0;
  check_clean_files(
      [&](const testkit::CorpusFile& file, const FileBytes& bytes, Engine& engine, const Opening& opened) {
        if (!opened.ok()) return Outcome{};
        const DocumentId id = opened.value();
        const Document& session = *engine.document(id);
        if (!session.can_change_pages() || session.view().pages.empty()) return Outcome{};
        const std::uint64_t pages = session.view().pages.size();
        const std::string stem = (dir / std::to_string(next_name++)).string();
        auto checked = [&](const char* what, const base::Result<FileBytes, EngineError>& made,
                           std::uint64_t expected) -> std::string {
          if (!made.ok()) return std::string(what) + ": " + made.error().message();
          const std::string path = stem + what + ".pdf";
          if (!testkit::write_file(path, **made)) return std::string(what) + ": not written";
          std::vector<std::string> argv = {"qpdf", "--check", path};
          if (file.user_password) argv.push_back("--password=" + *file.user_password);
          const testkit::ProcessResult check = testkit::run_tool(argv);
          if (!check.exited_with(0) && !check.exited_with(3)) {
            // How it ended and qpdf's first complaint: a rare failure must
            // say enough from a CI log alone.
            const std::string& said = check.err.empty() ? check.out : check.err;
            return std::string(what) + ": qpdf --check " + check.describe() + ": " + said.substr(0, said.find('\n'));
          }
          const std::uint64_t count = qpdf_page_count(path, file.user_password);
          if (count != expected) return std::string(what) + ": " + std::to_string(count) + " pages";
          return "";
        };
        const std::uint64_t last_and_first[] = {pages - 1, 0};
        if (auto failed = checked("extract", engine.extract_pages(id, last_and_first), 2); !failed.empty()) {
          return Outcome{failed, true};
        }

        const DocumentInput inputs[] = {{file.name, bytes, "1"}, {file.name, bytes, "-"}};
        const std::string keys[] = {"f", "f"};
        const std::optional<std::string> passwords[] = {file.user_password, file.user_password};
        std::vector<std::string> qpdf{"qpdf", "--empty", "--pages"};
        for (const char* range : {"1", "1-z"}) {
          qpdf.push_back(file.path.string());
          if (file.user_password) qpdf.push_back("--password=" + *file.user_password);
          qpdf.push_back(range);
        }
        qpdf.insert(qpdf.end(), {"--", stem + "qpdf.pdf"});
        const int qpdf_made = testkit::run_tool(qpdf).exit_code;
        const std::uint64_t qpdf_pages =
            qpdf_made == 0 || qpdf_made == 3 ? qpdf_page_count(stem + "qpdf.pdf", std::nullopt) : 0;
        if (qpdf_pages != pages + 1) return Outcome{};  // qpdf can't combine it either
        if (auto failed = checked("combine", combined_bytes(engine.combine(inputs, keys, passwords)), qpdf_pages);
            !failed.empty()) {
          return Outcome{failed, true};
        }

        auto pieces = engine.split(id, SplitBefore{{pages / 2}});
        if (!pieces.ok()) return Outcome{"split: " + pieces.error().message(), true};
        std::uint64_t total = 0;
        for (const SplitPiece& piece : *pieces) total += piece.last - piece.first + 1;
        if (total != pages || pieces->size() != (pages > 1 ? 2u : 1u)) return Outcome{"split: wrong pieces", true};
        return Outcome{checked("piece", pieces->back().bytes, pieces->back().last - pieces->back().first + 1), true};
      });
}

// Whether qpdf's uncompressed dump of the file holds an element of a
// standard heading type (/S /H, /S /H1 ... /S /H6).
bool qpdf_sees_a_heading(const testkit::CorpusFile& file) {
  std::vector<std::string> dump{"qpdf", "--qdf", "--object-streams=disable"};
  if (file.user_password) dump.push_back("--password=" + *file.user_password);
  dump.insert(dump.end(), {file.path.string(), "-"});
  const std::string out = testkit::run_tool(dump).out;
  for (std::size_t at = out.find("/S /H"); at != std::string::npos; at = out.find("/S /H", at + 1)) {
    std::size_t end = at + 5;
    if (end < out.size() && out[end] >= '1' && out[end] <= '6') ++end;
    if (end == out.size() || !std::isalnum(static_cast<unsigned char>(out[end]))) return true;
  }
  return false;
}

// Every cleanly checked tagged corpus file: bookmarks from its headings
// come under "Untitled" in a file qpdf accepts, or the file says it has
// none; every file in which qpdf sees a heading element gets them (role
// maps may give more).
TEST(EngineCorpus, BookmarksFromTaggedFiles) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "no qpdf";
  testkit::ScratchDir dir;
  std::size_t made = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.qpdf_check != 0 || !file.has_kind("tagged") || file.has_kind("password-unknown")) continue;
    Engine engine;
    auto opened = engine.open(file.name, std::nullopt, corpus_bytes(file.name), file.user_password);
    if (!opened.ok() || !engine.document(*opened)->can_change_pages()) continue;
    const std::string applied = text(engine.apply(*opened, BookmarksFromStructure{}));
    if (applied == "this document has no tagged headings to make bookmarks from") {
      EXPECT_FALSE(qpdf_sees_a_heading(file)) << file.name;
      continue;
    }
    ASSERT_EQ(applied, "ok") << file.name;
    const auto& outline = engine.document(*opened)->view().outline;
    ASSERT_FALSE(outline.empty()) << file.name;
    EXPECT_EQ(outline[0].title, "Untitled") << file.name;
    EXPECT_FALSE(outline[0].children.empty()) << file.name;
    const std::filesystem::path path = dir / (std::to_string(made++) + ".pdf");
    ASSERT_TRUE(testkit::write_file(path, *engine.save_incremental_bytes(*opened).value()));
    std::vector<std::string> check{"qpdf"};
    if (file.user_password) check.push_back("--password=" + *file.user_password);
    check.insert(check.end(), {"--check", path.string()});
    EXPECT_EQ(testkit::run_tool(check).exit_code, 0) << file.name;
  }
  EXPECT_GT(made, 0u);
}

}  // namespace
}  // namespace vl::engine
