/*
 * Opens small PDFs through the engine and checks the bookkeeping around them: ids, the clock, and
 * what a freshly opened document reports. It then checks the text and date helpers, page filtering
 * and page moves. Each engine test builds its own Engine, so ids start at 1 every time and the
 * expected numbers don't depend on test order. Documents are reached by id, and a failed open must
 * leave the list of documents as it was.
 */
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "base/read_only_bytes.hpp"
#include "engine/text.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

TEST(Engine, IdsCountUpAndAreNeverReused) {
  Engine engine;
  const FileBytes bytes = test::one_page_pdf();
  const DocumentId first = engine.open("a.pdf", std::nullopt, bytes, std::nullopt).value();
  const DocumentId second = engine.open("a.pdf", std::nullopt, bytes, std::nullopt).value();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  engine.close(first);
  engine.close(99);  // unknown: nothing happens
  EXPECT_EQ(engine.documents().size(), 1u);
  // Opened after id 1 was closed, so an engine that reused free ids would return 1 here instead of
  // 3.
  EXPECT_EQ(engine.open("b.pdf", std::nullopt, bytes, std::nullopt).value(), 3u);
  // The two lookups report an unknown id differently: the read-only one with a null pointer, the
  // mutable one with an error.
  EXPECT_EQ(engine.document(first), nullptr);
  EXPECT_EQ(engine.document_mut(first).error().message(), "no such document");
}

TEST(Engine, SettingsAndClock) {
  Engine engine;
  EXPECT_EQ(engine.date_format(), "m/d/yyyy");
  EXPECT_TRUE(engine.javascript_enabled());
  EXPECT_TRUE(engine.update_mod_date());
  // A fixed clock at 0 is 1970-01-01 whatever the local time zone.
  engine.set_fixed_clock([] { return std::int64_t{0}; });
  EXPECT_EQ(engine.clock(), (CivilDate{1970, 1, 1}));
  // This is 19753 whole days of 86400 seconds, so it falls exactly on midnight. Reading it in a
  // local zone west of UTC would give 30 January.
  engine.set_fixed_clock([] { return std::int64_t{1706659200}; });  // 2024-01-31 00:00 UTC
  EXPECT_EQ(engine.clock(), (CivilDate{2024, 1, 31}));
  EXPECT_EQ(engine.modification_date_for_save(), "D:20240131000000Z");
  // The clock stays set, so the missing date below comes from this switch alone.
  engine.set_update_mod_date(false);
  EXPECT_EQ(engine.modification_date_for_save(), std::nullopt);
}

TEST(Engine, OpeningReadsBothWays) {
  Engine engine;
  const FileBytes bytes = test::one_page_pdf();
  const DocumentId id = engine.open("report.pdf", "/tmp/report.pdf", bytes, std::nullopt).value();
  const Document& session = *engine.document(id);
  EXPECT_TRUE(session.is_readable());
  EXPECT_EQ(session.view().pages.size(), 1u);
  // The bytes are held by a shared pointer, so equality compares addresses; a copy with equal
  // content would fail.
  EXPECT_EQ(session.source_bytes(), bytes);  // shared, not copied
  EXPECT_EQ(session.revision(), 0u);
  EXPECT_FALSE(session.changed());
  EXPECT_FALSE(session.is_signed());
  EXPECT_TRUE(session.has_full_permissions());
  EXPECT_EQ(session.info_entry("Title"), "Quarterly report");
  // The 64-bit type is needed because shifting a 32-bit 1 by 48 places is undefined. The value
  // belongs to document id 1 at revision 0.
  EXPECT_EQ(session.version_key(), (std::uint64_t{1} << 48));

  const DocumentId made = engine.open_bytes("new.pdf", bytes).value();
  // A document made from bytes starts as changed at revision 1, while one opened from a file
  // starts unchanged at 0.
  EXPECT_TRUE(engine.document(made)->changed());
  EXPECT_EQ(engine.document(made)->revision(), 1u);

  const FileBytes junk = std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf at all"));
  auto refused = engine.open("junk.pdf", std::nullopt, junk, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is<render::inspect::OpenError::Unreadable>());
  // Still the report and the new document: the refused file was not added.
  EXPECT_EQ(engine.documents().size(), 2u);
}

TEST(Text, ConversionsTable) {
  EXPECT_EQ(pdf_date_ymd("D:20240131"), (CivilDate{2024, 1, 31}));
  EXPECT_EQ(pdf_date_ymd("D:2024"), std::nullopt);  // a year alone is not a date
  EXPECT_EQ(pdf_date_ymd("2024x131"), std::nullopt);
  struct Row {
    const char* title;
    bool placeholder;
  };
  const Row rows[] = {
      {"Untitled", true},         // any letter case
      {"  about:blank ", true},   // trimmed first
      {"data:text/plain", true},  // a data address
      {"   ", false},             // only spaces is shown as it is
      {"Annual report", false},   // a real title
  };
  for (const Row& row : rows) EXPECT_EQ(is_placeholder_title(row.title), row.placeholder) << row.title;
  // Valid UTF-8 stays; other bytes read as PDFDocEncoding.
  EXPECT_EQ(text_from_bytes(base::as_bytes("caf\xC3\xA9")), "caf\xC3\xA9");
  // A lone 0x80 can't begin a UTF-8 sequence, so both bytes are read as PDFDocEncoding: 0x80
  // becomes the bullet U+2022 and 0xE9 becomes U+00E9.
  EXPECT_EQ(text_from_bytes(base::as_bytes("\x80\xE9")), "\xE2\x80\xA2\xC3\xA9");
}

TEST(Queries, PageFilterAndDisplacement) {
  Engine engine;
  const DocumentId id = engine.open("a.pdf", std::nullopt, test::one_page_pdf(), std::nullopt).value();
  const Document& session = *engine.document(id);
  // One portrait page: index 0 is an odd page number; index 1 does not exist.
  EXPECT_EQ(filter_page_indices(session, {0, 1}, 2, 0), std::vector<std::size_t>{0});
  // The third argument selects by page number, which is the index plus one: 2 keeps odd numbers, 1
  // even ones, 0 both. The fourth does the same for orientation, where 1 drops this portrait page
  // and 2 keeps it.
  EXPECT_TRUE(filter_page_indices(session, {0, 1}, 1, 0).empty());
  EXPECT_TRUE(filter_page_indices(session, {0}, 0, 1).empty());
  EXPECT_EQ(filter_page_indices(session, {0}, 0, 2), std::vector<std::size_t>{0});

  const auto moved = session.page_displacement(0, 612, 0);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value(), (std::pair<double, double>{612, 0}));
  // Zero is refused only when both parts are zero; 612 by 0 passed above.
  EXPECT_EQ(session.page_displacement(0, 0, 0).error(), "the move must be finite and non-zero");
  // One NaN is enough to refuse the move, even though the other part is valid.
  EXPECT_EQ(session.page_displacement(0, std::nan(""), 1).error(), "the move must be finite and non-zero");
  // The move itself is valid here, so the error can only come from the page index.
  EXPECT_EQ(session.page_displacement(3, 1, 1).error(), "the page no longer exists");
}

}  // namespace
}  // namespace vl::engine
