// Whole-document services: combining files, splitting and extracting a
// session's pages, the pages the bookmarks jump to, and a second file's
// pages before it is used. New documents are checked against qpdf's own
// page selection (page counts, pdftoppm pixels) and qpdf --check.
#include <gtest/gtest.h>

#include <cmath>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine/source_document.hpp"
#include "engine/streamed_combine.hpp"
#include "engine_test_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using test::bytes_of;
using test::numbered_pages;
using test::source_pages;
using test::text;
using Pages = std::vector<std::uint64_t>;

// Top-level bookmark titles of a document.
std::vector<std::string> top_bookmarks(const FileBytes& bytes) {
  Engine engine;
  auto id = engine.open("new.pdf", std::nullopt, bytes, std::nullopt);
  std::vector<std::string> titles;
  if (id.ok()) {
    for (const auto& item : engine.document(*id)->view().outline) titles.push_back(item.title);
  }
  return titles;
}

TEST(Documents, TopLevelBookmarkTargetsInPageOrderOnce) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::drawn_pdf(), std::nullopt).value();
  const Edit bookmarks =
      Batch{"Bookmarks",
            {
                AddBookmark{{}, "Results", 0, 2}, AddBookmark{{}, "Appendix", 1, 2}, AddBookmark{{}, "Intro", 2, 0},
                AddBookmark{{2}, "Method", 0, 1},  // nested: no split point
                AddBookmark{{}, "Results", 3, 2},  // the same pair again
            }};
  ASSERT_EQ(text(engine.apply(id, bookmarks)), "ok");
  // On page 3 in bookmark order: Results stands before Appendix.
  const std::vector<BookmarkTarget> expected{{0, "Intro"}, {2, "Results"}, {2, "Appendix"}};
  EXPECT_EQ(engine.outline(id), expected);
  EXPECT_TRUE(engine.outline(99).empty());
}

TEST(Documents, ProbingASecondFile) {
  const FileBytes three = test::drawn_pdf();
  ASSERT_EQ(probe_file_pages("three.pdf", three).value().size(), 3u);
  EXPECT_EQ(count_source_pages(three, std::nullopt), 3u);

  // Protected: refused without its password, counted with it.
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, three, std::nullopt).value();
  ASSERT_EQ(text(engine.apply(id, test::protect("pw"))), "ok");
  const FileBytes locked = engine.save_incremental_bytes(id).value();
  EXPECT_EQ(probe_file_pages("locked.pdf", locked).error().message(),
            "couldn't use locked.pdf: it is password-protected");
  EXPECT_EQ(count_source_pages(locked, std::nullopt), std::nullopt);
  EXPECT_EQ(count_source_pages(locked, "pw"), 3u);

  const FileBytes junk = std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf"));
  EXPECT_TRUE(probe_file_pages("junk.txt", junk).error().message().starts_with("couldn't use junk.txt: "));
  EXPECT_EQ(count_source_pages(junk, std::nullopt), std::nullopt);
}

TEST(Documents, SplitsByPlan) {
  struct Row {
    const char* what;
    SplitPlan plan;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;  // first and last page, from 1
  };
  const Row rows[] = {
      {"every 3", SplitEvery{3}, {{1, 3}, {4, 6}, {7, 9}, {10, 10}}},
      // 0 before the first page, a repeat and a point past the end change nothing.
      {"before pages", SplitBefore{{0, 4, 4, 20}}, {{1, 4}, {5, 10}}},
      {"every 0 counts as 1",
       SplitEvery{0},
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
      {"no point", SplitBefore{{}}, {{1, 10}}},
  };
  test::Opened o;
  test::open(o, numbered_pages(10));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto pieces = o.engine.split(o.id, row.plan);
    ASSERT_TRUE(pieces.ok()) << pieces.error().message();
    ASSERT_EQ(pieces->size(), row.pieces.size());
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
      const SplitPiece& piece = (*pieces)[i];
      EXPECT_EQ(std::make_pair(piece.first, piece.last), row.pieces[i]);
      Pages expected;
      for (std::uint64_t p = piece.first - 1; p < piece.last; ++p) expected.push_back(p);
      EXPECT_EQ(source_pages(piece.bytes), expected) << "piece " << i;
    }
    // Handed out one at a time, the same pieces, each held by the taker
    // alone.
    std::vector<SplitPiece> taken;
    ASSERT_TRUE(o.engine
                    .split_each(o.id, row.plan,
                                [&](SplitPiece piece) {
                                  EXPECT_EQ(piece.bytes.use_count(), 1) << "piece " << taken.size();
                                  taken.push_back(std::move(piece));
                                })
                    .ok());
    ASSERT_EQ(taken.size(), pieces->size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
      EXPECT_EQ(std::make_pair(taken[i].first, taken[i].last), row.pieces[i]);
      EXPECT_EQ(source_pages(taken[i].bytes), source_pages((*pieces)[i].bytes)) << "piece " << i;
    }
  }
  // The session is as it was.
  EXPECT_FALSE(o.session().changed());
  EXPECT_EQ(o.session().revision(), 0u);
}

TEST(Documents, SplitsBySize) {
  test::Opened o;
  test::open(o, numbered_pages(5));
  // Smaller than any page: each page alone, never refused.
  auto tiny = o.engine.split_by_size(o.id, 1);
  ASSERT_TRUE(tiny.ok()) << tiny.error().message();
  ASSERT_EQ(tiny->size(), 5u);
  for (std::uint64_t i = 0; i < 5; ++i) EXPECT_EQ(source_pages((*tiny)[i].bytes), Pages{i});
  // Room for everything: one piece.
  auto whole = o.engine.split_by_size(o.id, std::uint64_t{1} << 40);
  ASSERT_TRUE(whole.ok());
  ASSERT_EQ(whole->size(), 1u);
  EXPECT_EQ(source_pages(whole->front().bytes), (Pages{0, 1, 2, 3, 4}));
  // Room for two single-page documents but not three (they differ by a few
  // bytes at most): pieces of two pages, the last alone.
  std::uint64_t largest = 0;
  for (const SplitPiece& piece : *tiny) largest = std::max<std::uint64_t>(largest, piece.bytes->size());
  auto pairs = o.engine.split_by_size(o.id, 2 * largest + 1);
  ASSERT_TRUE(pairs.ok());
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[2].first, 5u);
}

TEST(Documents, ExtractsPagesInTheOrderAsked) {
  test::Opened o;
  test::open(o, numbered_pages(4));
  auto extracted = o.engine.extract_pages(o.id, Pages{2, 0});
  ASSERT_TRUE(extracted.ok()) << extracted.error().message();
  EXPECT_EQ(source_pages(*extracted), (Pages{2, 0}));
  EXPECT_EQ(o.engine.extract_pages(o.id, Pages{4}).error().message(), "page 5 does not exist");
  EXPECT_EQ(o.engine.extract_pages(99, Pages{0}).error().message(), "no such document");
  EXPECT_EQ(o.engine.split(99, SplitEvery{1}).error().message(), "no such document");
}

// A file whose security allows neither assembling nor changing it can be
// split or have pages extracted only with the owner password.
TEST(Documents, SecurityDecidesWhoMayTakePagesOut) {
  test::Opened protector;
  test::open(protector, numbered_pages(3));
  ASSERT_EQ(protector.apply(test::protect("user", "owner")), "ok");
  const FileBytes locked = protector.engine.save_incremental_bytes(protector.id).value();
  const std::string refused =
      "the document's security settings don't allow {}; open it with the owner "
      "password to make this change";
  auto refusal = [&](const char* action) {
    std::string text = refused;
    return text.replace(text.find("{}"), 2, action);
  };
  test::Opened user;
  test::open(user, locked, "user");
  EXPECT_EQ(user.engine.split(user.id, SplitEvery{1}).error().message(), refusal("splitting the document"));
  EXPECT_EQ(user.engine.split_by_size(user.id, 1).error().message(), refusal("splitting the document"));
  EXPECT_EQ(
      user.engine.split_each(user.id, SplitEvery{1}, [](SplitPiece) { ADD_FAILURE() << "a piece"; }).error().message(),
      refusal("splitting the document"));
  EXPECT_EQ(user.engine.extract_pages(user.id, Pages{0}).error().message(), refusal("extracting pages"));
  test::Opened owner;
  test::open(owner, locked, "owner");
  EXPECT_EQ(owner.engine.split(owner.id, SplitEvery{2}).value().size(), 2u);
  EXPECT_EQ(source_pages(owner.engine.extract_pages(owner.id, Pages{1}).value()), Pages{1});
}

TEST(Documents, CombinesFilesWithPageRanges) {
  const FileBytes ten = numbered_pages(10);
  const FileBytes two = numbered_pages(2);
  Engine locker;
  const DocumentId locked_id = locker.open("l.pdf", std::nullopt, two, std::nullopt).value();
  ASSERT_EQ(text(locker.apply(locked_id, test::protect("pw"))), "ok");
  const FileBytes locked = locker.save_incremental_bytes(locked_id).value();
  using Passwords = std::vector<std::optional<std::string>>;
  struct Row {
    const char* what;
    std::vector<DocumentInput> inputs;
    std::vector<std::string> keys;
    Passwords passwords;
    Pages pages;               // the source page of each page, when it succeeds
    std::string error;         // else the message
    std::size_t unlocked = 0;  // protected files read
  };
  const Row rows[] = {
      // One file twice under one key: read once, three pages.
      {"shared key", {{"a.pdf", ten, "1-2"}, {"a.pdf", ten, "5"}}, {"a", "a"}, {}, {0, 1, 4}, ""},
      // A blank range is every page; ranges run backwards and repeat.
      {"blank range", {{"b.pdf", two, "   "}, {"a.pdf", ten, "3-1, 3"}}, {"b", "a"}, {}, {0, 1, 2, 1, 0, 2}, ""},
      {"no range", {{"b.pdf", two, std::nullopt}}, {"b"}, {}, {0, 1}, ""},
      // The input's name before the range parser's message.
      {"page 0", {{"a.pdf", ten, "0"}}, {"a"}, {}, {}, "a.pdf: page 0 is out of range (1\u201310)"},
      {"not a number", {{"b.pdf", two, "two"}}, {"b"}, {}, {}, "b.pdf: \"two\" is not a page number or label"},
      {"only separators", {{"b.pdf", two, ",;"}}, {"b"}, {}, {}, "b.pdf: there are no pages to print"},
      // Files that can't be read, or not without their password.
      {"not a pdf",
       {{"b.pdf", two, ""}, {"notes.pdf", bytes_of("hello"), ""}},
       {"b", "n"},
       {},
       {},
       "couldn't use notes.pdf: "},
      {"locked", {{"l.pdf", locked, ""}}, {"l"}, {}, {}, "couldn't use l.pdf: it is password-protected"},
      {"wrong password", {{"l.pdf", locked, ""}}, {"l"}, {"nope"}, {}, "couldn't use l.pdf: the password is wrong"},
      // Files are read together; the first input that fails is the one named.
      {"first of two failures",
       {{"b.pdf", two, ""}, {"notes.pdf", bytes_of("hello"), ""}, {"l.pdf", locked, ""}},
       {"b", "n", "l"},
       {},
       {},
       "couldn't use notes.pdf: "},
      {"a range before an unreadable file",
       {{"a.pdf", ten, "0"}, {"l.pdf", locked, ""}},
       {"a", "l"},
       {},
       {},
       "a.pdf: page 0 is out of range"},
      // The password only reads the locked file: the result has none.
      {"password", {{"a.pdf", ten, "10"}, {"l.pdf", locked, ""}}, {"a", "l"}, {std::nullopt, "pw"}, {9, 0, 1}, "", 1},
  };
  Engine engine;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto combined = engine.combine(row.inputs, row.keys, row.passwords);
    if (row.error.empty()) {
      ASSERT_TRUE(combined.ok()) << combined.error().message();
      EXPECT_EQ(source_pages(combined->bytes), row.pages);
      EXPECT_EQ(combined->unlocked, row.unlocked);
    } else {
      ASSERT_FALSE(combined.ok());
      EXPECT_TRUE(combined.error().message().starts_with(row.error)) << combined.error().message();
    }
  }
}

// Progress counts each file read once (a shared key reads once) and the
// writing last, rising one step at a time to its total.
TEST(Documents, CombiningTellsEachFileReadAndTheWriting) {
  const FileBytes three = numbered_pages(3);
  const FileBytes two = numbered_pages(2);
  const std::vector<DocumentInput> inputs = {{"a.pdf", three, "1"}, {"b.pdf", two, ""}, {"a.pdf", three, "3"}};
  const std::vector<std::string> keys = {"a", "b", "a"};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
  Engine engine;
  auto combined = engine.combine(inputs, keys, {}, base::Progress([&](const base::ProgressStep& step) {
                                   heard.emplace_back(step.done, step.total);
                                 }));
  ASSERT_TRUE(combined.ok()) << combined.error().message();
  using Heard = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(heard, (Heard{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

// Equal keys share one bookmark; merging gives every input its own.
TEST(Documents, KeysShareOneFileAndItsBookmark) {
  const FileBytes three = numbered_pages(3);
  const std::vector<DocumentInput> inputs = {
      {"a.pdf", three, "1"}, {"b.pdf", numbered_pages(2), ""}, {"again.pdf", three, "3"}};
  Engine engine;
  const std::vector<std::string> keys = {"a", "b", "a"};
  const FileBytes combined = engine.combine(inputs, keys, {}).value().bytes;
  EXPECT_EQ(source_pages(combined), (Pages{0, 0, 1, 2}));
  EXPECT_EQ(top_bookmarks(combined), (std::vector<std::string>{"a.pdf", "b.pdf"}));
  // Without keys: one bookmark per input, the same pages.
  const FileBytes merged = engine.merge_inputs(inputs, {}).value().bytes;
  EXPECT_EQ(source_pages(merged), (Pages{0, 0, 1, 2}));
  EXPECT_EQ(top_bookmarks(merged), (std::vector<std::string>{"a.pdf", "b.pdf", "again.pdf"}));
}

// The file as saved, but for its identifier (new at every save).
std::string without_id(const FileBytes& bytes) {
  std::string text(bytes->begin(), bytes->end());
  const std::size_t id = text.rfind("/ID [<");
  if (id != std::string::npos) text.erase(id, text.find(']', id) - id);
  return text;
}

// A file named twice is read once; what is written is what two reads of
// it give.
TEST(Documents, MergingAFileNamedTwiceWritesWhatTwoReadsOfItGive) {
  const FileBytes three = numbered_pages(3);
  const std::vector<DocumentInput> shared = {
      {"a.pdf", three, ""}, {"b.pdf", numbered_pages(2), ""}, {"again.pdf", three, "3,1"}};
  std::vector<DocumentInput> apart = shared;
  apart[2].bytes = std::make_shared<const base::ReadOnlyBytes>(three->to_vec());
  Engine engine;
  engine.set_fixed_clock([] { return std::int64_t{1700000000}; });
  const FileBytes once = engine.merge_inputs(shared, {}).value().bytes;
  EXPECT_EQ(source_pages(once), (Pages{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(without_id(once), without_id(engine.merge_inputs(apart, {}).value().bytes));
}

// Merging into a sink writes what merging into bytes gives; a bad input
// fails before the sink hears anything, and a sink that refuses a piece
// ends the merge as a write failure.
TEST(Documents, MergingIntoASinkWritesTheSameFile) {
  const std::vector<DocumentInput> inputs = {{"a.pdf", numbered_pages(3), ""}, {"b.pdf", numbered_pages(2), "2,1"}};
  Engine engine;
  engine.set_fixed_clock([] { return std::int64_t{1700000000}; });
  const FileBytes held = engine.merge_inputs(inputs, {}).value().bytes;
  base::ByteVec streamed;
  const auto merged = merge_inputs_to(engine, inputs, {}, [&](base::ByteSpan piece) {
    streamed.insert(streamed.end(), piece.begin(), piece.end());
    return true;
  });
  ASSERT_TRUE(merged.ok()) << merged.error().message();
  const FileBytes streamed_bytes = std::make_shared<const base::ReadOnlyBytes>(std::move(streamed));
  EXPECT_EQ(without_id(streamed_bytes), without_id(held));
  EXPECT_EQ(source_pages(streamed_bytes), (Pages{0, 1, 2, 1, 0}));

  std::vector<DocumentInput> bad = inputs;
  bad[1].bytes = std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf"));
  bool heard = false;
  const auto refused_input = merge_inputs_to(engine, bad, {}, [&](base::ByteSpan) { return heard = true; });
  ASSERT_FALSE(refused_input.ok());
  EXPECT_EQ(refused_input.error().message(), engine.merge_inputs(bad, {}).error().message());
  EXPECT_FALSE(heard);

  const auto refused_write = merge_inputs_to(engine, inputs, {}, [](base::ByteSpan) { return false; });
  ASSERT_FALSE(refused_write.ok());
  EXPECT_TRUE(refused_write.error().is<EngineError::WriteFailed>()) << refused_write.error().message();
}

// Combining hands the sources it read and the document it built to the
// function set for them once the bytes are made; the bytes are the same.
TEST(Documents, CombiningLeavesWhatItReadAndBuilt) {
  const std::vector<DocumentInput> inputs = {{"a.pdf", numbered_pages(3), ""}, {"b.pdf", numbered_pages(2), "2"}};
  std::vector<std::shared_ptr<const void>> left;
  Engine engine;
  engine.set_leave_finished([&](std::shared_ptr<const void> object) { left.push_back(std::move(object)); });
  const FileBytes merged = engine.merge_inputs(inputs, {}).value().bytes;
  EXPECT_EQ(source_pages(merged), (Pages{0, 1, 2, 1}));
  EXPECT_EQ(top_bookmarks(merged), (std::vector<std::string>{"a.pdf", "b.pdf"}));
  // The combined document and the sources, each held by nothing else.
  ASSERT_EQ(left.size(), 2u);
  for (const std::shared_ptr<const void>& object : left) EXPECT_EQ(object.use_count(), 1);
}

// qpdf's account of the bytes' security as read with the password.
std::string qpdf_security(const FileBytes& bytes, const std::optional<std::string>& password) {
  const testkit::ScratchDir dir;
  const std::string path = (dir / "file.pdf").string();
  if (!testkit::write_file(path, *bytes)) return "not written";
  return testkit::qpdf_security(path, password);
}

// changes 1: pages may be taken out, nothing else.
ProtectWithPassword protection(std::optional<std::string> open, std::uint8_t compatibility, bool encrypt_metadata,
                               std::uint8_t changes = 1) {
  ProtectWithPassword edit = test::protect(std::move(open), "owner");
  edit.settings.compatibility = compatibility;
  edit.settings.encrypt_metadata = encrypt_metadata;
  edit.settings.changes = changes;
  return edit;
}

// A new document made from a file read without owner rights keeps that
// file's security: qpdf reports the same method, permissions and passwords,
// and a file that needed a password to open still does.
TEST(Documents, NewDocumentsKeepTheSecurityOfTheirSource) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const FileBytes plain = numbered_pages(3);
  const struct {
    const char* what;
    ProtectWithPassword edit;
    std::optional<std::string> password;  // opens the source, without owner rights
  } rows[] = {
      {"no open password, printing refused", protection(std::nullopt, 3, true), std::nullopt},
      {"open password, AES-256", protection("user", 3, true), "user"},
      {"open password, AES-128, plain metadata", protection("user", 2, false), "user"},
      {"open password, RC4-128", protection("user", 1, true), "user"},
      // Revision 2 has no bit for taking pages out alone: only any change allows it.
      {"no open password, RC4-40", protection(std::nullopt, 0, true, 4), std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    test::Opened protector;
    test::open(protector, plain);
    ASSERT_EQ(protector.apply(row.edit), "ok");
    const FileBytes source = protector.engine.save_full_bytes(protector.id).value();
    const std::string expected = qpdf_security(source, row.password);
    ASSERT_NE(expected.find("print low resolution: not allowed"), std::string::npos) << expected;

    test::Opened o;
    test::open(o, source, row.password);
    std::vector<std::pair<std::string, FileBytes>> made;
    made.emplace_back("extract", o.engine.extract_pages(o.id, Pages{2, 0}).value());
    const std::vector<SplitPiece> pieces = o.engine.split(o.id, SplitEvery{2}).value();
    for (const SplitPiece& piece : pieces) made.emplace_back("split", piece.bytes);
    made.emplace_back("split by size", o.engine.split_by_size(o.id, 1).value().front().bytes);
    for (const auto& [what, bytes] : made) {
      SCOPED_TRACE(what);
      EXPECT_EQ(qpdf_security(bytes, row.password), expected);
      if (row.password) {
        EXPECT_EQ(qpdf_security(bytes, std::nullopt), "refused");
      }
      EXPECT_FALSE(source_pages(bytes, row.password).empty());
    }

    // Read with the owner password, the source gives plain files.
    test::Opened owner;
    test::open(owner, source, "owner");
    EXPECT_EQ(qpdf_security(owner.engine.extract_pages(owner.id, Pages{0}).value(), std::nullopt),
              "File is not encrypted\n");
    const std::vector<DocumentInput> owned = {{"locked.pdf", source, ""}, {"plain.pdf", plain, ""}};
    const std::vector<std::optional<std::string>> owner_password = {"owner"};
    EXPECT_EQ(qpdf_security(owner.engine.merge_inputs(owned, owner_password).value().bytes, std::nullopt),
              "File is not encrypted\n");
  }
}

// A combined file is a new document: whichever input is protected, and
// wherever it stands, the result has no password and no restrictions, and
// says how many protected files it read.
TEST(Documents, CombinedFilesAreNeverEncrypted) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const FileBytes plain = numbered_pages(2);
  auto locked = [&](std::optional<std::string> open, std::uint8_t compatibility) {
    test::Opened protector;
    test::open(protector, plain);
    EXPECT_EQ(protector.apply(protection(std::move(open), compatibility, true)), "ok");
    return protector.engine.save_full_bytes(protector.id).value();
  };
  const FileBytes aes256 = locked("first", 1);
  const FileBytes aes128 = locked("second", 3);
  const FileBytes restricted = locked(std::nullopt, 1);
  using Passwords = std::vector<std::optional<std::string>>;
  struct Row {
    const char* what;
    std::vector<DocumentInput> inputs;
    Passwords passwords;
    std::size_t pages;
    std::size_t unlocked;
  };
  const std::vector<Row> rows = {
      {"locked first", {{"a.pdf", aes256, ""}, {"p.pdf", plain, ""}}, {"first", std::nullopt}, 4, 1},
      {"locked last", {{"p.pdf", plain, ""}, {"a.pdf", aes256, ""}}, {std::nullopt, "first"}, 4, 1},
      {"two locked",
       {{"a.pdf", aes256, ""}, {"p.pdf", plain, ""}, {"b.pdf", aes128, ""}},
       {"first", std::nullopt, "second"},
       6,
       2},
      {"read with the owner password", {{"p.pdf", plain, ""}, {"a.pdf", aes256, ""}}, {std::nullopt, "owner"}, 4, 1},
      {"restrictions without an open password", {{"p.pdf", plain, ""}, {"r.pdf", restricted, ""}}, {}, 4, 1},
      {"nothing protected", {{"p.pdf", plain, ""}, {"q.pdf", plain, "2"}}, {}, 3, 0},
  };
  Engine engine;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < row.inputs.size(); ++i) keys.push_back(std::to_string(i));
    const auto merged = engine.merge_inputs(row.inputs, row.passwords);
    const auto combined = engine.combine(row.inputs, keys, row.passwords);
    for (const auto* made : {&merged, &combined}) {
      ASSERT_TRUE(made->ok()) << made->error().message();
      EXPECT_EQ(qpdf_security((*made)->bytes, std::nullopt), "File is not encrypted\n");
      EXPECT_EQ(source_pages((*made)->bytes).size(), row.pages);
      EXPECT_EQ((*made)->unlocked, row.unlocked);
    }
  }
  EXPECT_EQ(unlocked_notice(0), std::nullopt);
  EXPECT_EQ(unlocked_notice(1), "1 protected file was unlocked; the combined file has no password");
  EXPECT_EQ(unlocked_notice(2), "2 protected files were unlocked; the combined file has no password");
}

// The first element of a file's /ID; empty when it has none.
base::ByteVec first_id(const FileBytes& bytes) {
  auto doc = cos::Document::load(bytes);
  if (!doc.ok()) return {};
  const auto* id = doc->trailer().get_array(cos::names::kID);
  if (id == nullptr || id->empty() || id->at(0).as_string() == nullptr) return {};
  return id->at(0).as_string()->bytes;
}

// Every new document is a file of its own: no two share an identifier,
// while a saved session keeps the one its file had.
TEST(Documents, NewDocumentsGetIdentifiersOfTheirOwn) {
  test::Opened o;
  test::open(o, numbered_pages(3));
  std::vector<base::ByteVec> ids;
  ids.push_back(first_id(o.engine.extract_pages(o.id, Pages{0}).value()));
  ids.push_back(first_id(o.engine.extract_pages(o.id, Pages{1}).value()));
  ids.push_back(first_id(o.engine.extract_pages(o.id, Pages{1}).value()));
  const std::vector<SplitPiece> pieces = o.engine.split(o.id, SplitEvery{1}).value();
  for (const SplitPiece& piece : pieces) ids.push_back(first_id(piece.bytes));
  const std::vector<DocumentInput> inputs = {{"a.pdf", o.bytes, ""}, {"b.pdf", o.bytes, ""}};
  ids.push_back(first_id(o.engine.merge_inputs(inputs, {}).value().bytes));
  ids.push_back(first_id(o.engine.merge_inputs(inputs, {}).value().bytes));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i].size(), 16u) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << j << " and " << i;
  }
  const base::ByteVec own = first_id(o.bytes);
  ASSERT_EQ(own.size(), 16u);
  ASSERT_EQ(o.apply(InsertBlankPage{0, 100, 100}), "ok");
  EXPECT_EQ(first_id(o.engine.save_full_bytes(o.id).value()), own);
  EXPECT_EQ(first_id(o.engine.save_incremental_bytes(o.id).value()), own);
}

// The same selections made by qpdf --empty --pages: equal page counts and
// equal pixels at 30 dpi, and qpdf --check passes on ours.
TEST(Documents, NewDocumentsMatchQpdfsPageSelection) {
  for (const char* tool : {"qpdf", "pdftoppm"}) {
    if (!testkit::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const testkit::ScratchDir dir;
  const FileBytes drawn = test::drawn_pdf();
  const std::string source = (dir / "drawn.pdf").string();
  ASSERT_TRUE(testkit::write_file(source, *drawn));
  test::Opened o;
  test::open(o, drawn);
  const std::vector<DocumentInput> inputs = {{"drawn.pdf", drawn, "3-2"}, {"drawn.pdf", drawn, "1,3"}};
  const std::vector<std::string> keys = {"d", "d"};
  auto pieces = o.engine.split(o.id, SplitBefore{{2}});
  ASSERT_TRUE(pieces.ok());
  struct Made {
    const char* name;
    FileBytes ours;
    std::vector<std::string> qpdf_pages;  // the --pages arguments after the file
  };
  const Made made[] = {
      {"combined", o.engine.combine(inputs, keys, {}).value().bytes, {source, "3-2", source, "1,3"}},
      {"extracted", o.engine.extract_pages(o.id, Pages{2, 0}).value(), {source, "3,1"}},
      {"first piece", (*pieces)[0].bytes, {source, "1-2"}},
      {"second piece", (*pieces)[1].bytes, {source, "3"}},
  };
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    const std::string ours = (dir / (std::string(m.name) + " ours.pdf")).string();
    const std::string theirs = (dir / (std::string(m.name) + " qpdf.pdf")).string();
    ASSERT_TRUE(testkit::write_file(ours, *m.ours));
    std::vector<std::string> argv = {"qpdf", "--empty", "--pages"};
    argv.insert(argv.end(), m.qpdf_pages.begin(), m.qpdf_pages.end());
    argv.insert(argv.end(), {"--", theirs});
    ASSERT_TRUE(testkit::run_tool(argv).ok());
    EXPECT_EQ(testkit::run_tool({"qpdf", "--check", ours}).exit_code, 0);
    const auto our_pixels = testkit::render_pages_at_30_dpi(ours, dir.path(), std::string(m.name) + "-o", 60);
    const auto their_pixels = testkit::render_pages_at_30_dpi(theirs, dir.path(), std::string(m.name) + "-q", 60);
    ASSERT_TRUE(our_pixels && their_pixels);
    ASSERT_EQ(our_pixels->size(), their_pixels->size());
    EXPECT_FALSE(our_pixels->empty());
    for (std::size_t i = 0; i < our_pixels->size(); ++i) EXPECT_TRUE((*our_pixels)[i] == (*their_pixels)[i]) << i;
  }
}

}  // namespace
}  // namespace vl::engine
