// Cross-reference sections: tables, streams, hybrid files and the chain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cos/document.hpp"
#include "document_fixtures.hpp"
#include "loader_steps.hpp"

namespace vl::cos {
namespace {

using test::fill_pdf;
using test::load_ok;
using test::LoaderSteps;
using test::simple_pdf;
using test::syntax_message;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A sound file followed by extra bytes that no section names; sections are
// read from the extra bytes by offset.
struct Appended {
  // Loaded from the sound file and the extra bytes together, so offsets into the extra bytes are
  // offsets into this document.
  Document doc;
  // Equals the length of the sound file, which makes it the offset of the first extra byte and the
  // start of the section a test hands to read_xref_section.
  std::uint64_t at;
};

// The extra bytes follow a complete file, and nothing in that file points to them. A test
// therefore reads them by passing the returned offset to LoaderSteps::read_xref_section itself,
// usually with an empty XrefTable to collect the entries.
Appended with_appended(const std::string& extra) {
  const std::string base = simple_pdf(test::kCatalogAndPages);
  return {load_ok(base + extra), base.size()};
}

// Binary rows of widths 1, 4, 2.
std::string row(int type, std::uint32_t f2, std::uint16_t f3) {
  // A row is 7 bytes, most significant byte first in each field: row(2, 12, 3) gives 02 00 00 00
  // 0C 00 03. Callers must pair it with /W [1 4 2], or the fields are split at the wrong places.
  std::string r(1, static_cast<char>(type));
  for (int b = 3; b >= 0; --b) r += static_cast<char>((f2 >> (8 * b)) & 0xFF);
  r += static_cast<char>(f3 >> 8);
  r += static_cast<char>(f3 & 0xFF);
  return r;
}

// The text starts at the object header, so the offset where it is appended is also the offset of
// the section. /Length comes from the size of the data, which may hold zero bytes. The caller
// supplies /W and either /Size or /Index in the entries; the object number is fixed at 9.
std::string xref_stream(const std::string& entries, const std::string& data) {
  return "9 0 obj\n<< /Type /XRef " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream\nendobj\n";
}

// Three entries are object 0, the free one with generation 65535, and the two objects of the body.
// The trailer's /Size of 3 agrees with them.
TEST(XrefChain, ReadsCleanTable) {
  const Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
  EXPECT_THAT(doc.warnings(), IsEmpty());
  EXPECT_EQ(doc.xref().size(), 3u);
  EXPECT_EQ(test::entry_of(doc.xref(), 0), XrefEntry::free(65535));
  EXPECT_EQ(test::entry_of(doc.xref(), 1).value().kind, XrefEntry::kInFile);
  ASSERT_EQ(doc.xref_offsets().size(), 1u);
  EXPECT_FALSE(doc.xref_offsets()[0].is_stream);
  EXPECT_EQ(doc.trailer().get_i64("Size"), 3);
}

TEST(XrefChain, StartxrefBeyondTheLast4096BytesIsNotFound) {
  // The trailing comment alone is 5000 bytes, so the startxref before it falls outside the 4096
  // bytes searched at the end of the file.
  const std::string pdf = simple_pdf(test::kCatalogAndPages) + "%" + std::string(5000, 'x') + "\n";
  // Loading still yields a document even though the chain cannot be read. The failure has to be
  // seen by running read_xref_chain on its own, here and in the other tests of a failing chain.
  const Document doc = load_ok(pdf);
  std::vector<std::string> w;
  auto chain = LoaderSteps::read_xref_chain(doc, w);
  ASSERT_FALSE(chain.ok());
  // With no keyword to point at, the error carries the length of the file as its position.
  EXPECT_EQ(chain.error(), Error::syntax("no startxref", pdf.size()));
}

TEST(XrefChain, LaterStartxrefWins) {
  std::string pdf = simple_pdf(test::kCatalogAndPages);
  const auto pos = pdf.rfind("startxref");
  // The decoy goes in front of the real keyword and names an offset far past the end of this small
  // file. Following it would leave a warning, so an empty list shows that the last startxref was
  // used.
  pdf.insert(pos, "startxref\n999999\n");
  const Document doc = load_ok(pdf);
  EXPECT_THAT(doc.warnings(), IsEmpty());
}

TEST(XrefChain, StartxrefValueMustBeANonNegativeInteger) {
  for (const std::string value : {"1234.0", "-5", "/Name"}) {
    std::string pdf = simple_pdf(test::kCatalogAndPages);
    const auto pos = pdf.rfind("startxref");
    // Cutting at the keyword drops the sound value, leaving the bad one as the sole startxref that
    // can be found. A real number is refused even when it is whole, as 1234.0 is.
    pdf = pdf.substr(0, pos) + "startxref\n" + value + "\n%%EOF\n";
    const Document doc = load_ok(pdf);
    std::vector<std::string> w;
    auto chain = LoaderSteps::read_xref_chain(doc, w);
    ASSERT_FALSE(chain.ok()) << value;
    // The position reported is that of the startxref keyword, not that of the value after it.
    EXPECT_EQ(chain.error(), Error::syntax("bad startxref value", pos)) << value;
  }
}

TEST(XrefSection, TableRows) {
  struct Case {
    const char* rows;
    std::optional<XrefEntry> entry;  // of object 5
  };
  const Case cases[] = {
      {"0000000000 65535 f", XrefEntry::free(65535)},
      {"0000000017 99999 n", XrefEntry::in_file(17, 65535)},  // generation clamped
      {"+0000000017 +00002 n", XrefEntry::in_file(17, 2)},    // leading plus signs
      {"0000000017 xx n", XrefEntry::in_file(17, 0)},         // unreadable generation
      {"0000000000 00000 n", std::nullopt},                   // in use at 0: dropped
  };
  for (const Case& c : cases) {
    // The subsection header "5 1" starts at object 5 and holds one row, so the row under test can
    // only describe object 5.
    auto [doc, at] = with_appended(std::string("xref\n5 1\n") + c.rows + "\r\ntrailer\n<< /Size 6 >>\n");
    XrefTable map;
    auto info = LoaderSteps::read_xref_section(doc, at, map);
    ASSERT_TRUE(info.ok()) << c.rows << ": " << info.error().fmt();
    EXPECT_FALSE(info->is_stream);
    EXPECT_EQ(info->trailer.get_i64("Size"), 6);
    // An absent entry is not a failed read: the section and its trailer are accepted above, and
    // just the one row is left out of the map.
    if (c.entry) {
      ASSERT_TRUE(map.contains(5)) << c.rows;
      EXPECT_EQ(test::entry_of(map, 5), *c.entry) << c.rows;
    } else {
      EXPECT_FALSE(map.contains(5)) << c.rows;
    }
  }
}

TEST(XrefSection, TableErrors) {
  struct Case {
    std::string section;
    const char* message;
  };
  // The type letter must be exactly n or f, so N and nn fail. A header of two integers that is out
  // of bounds gives a range error, while one that is not two integers gives a header error. The
  // range cases have no rows, which shows the range is refused before any row is needed. A count
  // of 10000001 is refused although its numbers would fit in 32 bits; 4294967295 with a count of 2
  // would need object 4294967296, which does not fit.
  const Case cases[] = {
      {"xref\n0 1\n0000000000 65535 N\r\ntrailer\n<< >>", "bad xref entry"},
      {"xref\n0 1\n0000000000 65535 nn\r\ntrailer\n<< >>", "bad xref entry"},
      {"xref\n0 1\nabc 00000 n\r\ntrailer\n<< >>", "bad xref entry"},
      {"xref\n4294967295 2\n", "invalid xref object range"},
      {"xref\n0 10000001\n", "invalid xref object range"},
      {"xref\n-1 1\n", "invalid xref object range"},
      {"xref\n0 x\n", "bad xref subsection header"},
      {"xref\n0 1.5\n", "bad xref subsection header"},
      {"xref\n0 1\n0000000000 65535 f\r\ntrailer\n[1 2]", "trailer is not a dictionary"},
      {"42", "expected object header"},
      {"4 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n", "stream at startxref is not /Type /XRef"},
      {"4 0 obj\n[1 2]\nendobj\n", "expected xref table or stream"},
  };
  for (const Case& c : cases) {
    auto [doc, at] = with_appended(c.section);
    XrefTable map;
    auto info = LoaderSteps::read_xref_section(doc, at, map);
    ASSERT_FALSE(info.ok()) << c.section;
    // Just the message is compared, so these cases do not pin the position that each error
    // carries.
    EXPECT_EQ(syntax_message(info.error()), c.message) << c.section;
  }
}

// The bound applies to the last number, not to the first plus the count: 4294967295 with a count
// of 1 ends on 4294967295 itself and is accepted. A check on the sum would overflow 32 bits and
// turn this section away.
TEST(XrefSection, HighestSubsectionIsValid) {
  auto [doc, at] = with_appended("xref\n4294967295 1\n0000000017 00000 n\r\ntrailer\n<< >>\n");
  XrefTable map;
  ASSERT_TRUE(LoaderSteps::read_xref_section(doc, at, map).ok());
  EXPECT_EQ(test::entry_of(map, 4294967295u), XrefEntry::in_file(17, 0));
}

TEST(XrefSection, RowsAreTokensWhateverTheirLayout) {
  // The rows of the first layout are 19 bytes long and those of the second 20, so stepping by a
  // fixed 20 bytes would misread the first. The third puts comments and line feeds between fields
  // and starts the second row on the line that ends the first.
  for (const std::string rows :
       {"0000000010 00000 n\n0000000020 00000 n\n", "0000000010 00000 n\r\n0000000020 00000 n\r\n",
        "0000000010\n% note\n00000\nn 0000000020 % more\n 00000 n"}) {
    auto [doc, at] = with_appended("xref\n3 2\n" + rows + "\ntrailer\n<< >>\n");
    XrefTable map;
    ASSERT_TRUE(LoaderSteps::read_xref_section(doc, at, map).ok()) << rows;
    EXPECT_EQ(test::entry_of(map, 3), XrefEntry::in_file(10, 0));
    EXPECT_EQ(test::entry_of(map, 4), XrefEntry::in_file(20, 0));
  }
}

TEST(XrefSection, FirstRowForANumberWinsWithinASection) {
  auto [doc, at] = with_appended("xref\n3 1\n0000000010 00000 n\r\n3 1\n0000000020 00000 n\r\ntrailer\n<< >>\n");
  XrefTable map;
  ASSERT_TRUE(LoaderSteps::read_xref_section(doc, at, map).ok());
  // Both subsections list object 3. The later row with 20 is passed over, the same rule that
  // XrefTable::add keeps.
  EXPECT_EQ(test::entry_of(map, 3).value().position, 10u);
}

TEST(XrefSection, StreamWidths) {
  struct Case {
    std::string w;
    std::string data;
    std::optional<XrefEntry> entry;  // of object 0
    // Null when the section must be read, in which case the entry tells what object 0 becomes.
    // Otherwise it is the expected message and the entry is not looked at.
    const char* error;
  };
  // /W [1 9 1] is read as 1 8 1: a type byte, 8 offset bytes, 1 generation byte.
  const std::string nine = std::string(1, '\x01') + std::string(6, '\0') + "\x01\x02" + "\x03";
  // The first row is 10 bytes: 01, then 00 six times and 01 02 as the offset 0x102, then 03. Taken
  // literally, widths 1 9 1 would need 11 bytes. A type width of 0 means type 1, in file, so [0 4
  // 2] needs no type byte. Its data is built with an explicit length of 6, because a string made
  // from the bare literal would end at the first zero byte.
  const Case cases[] = {
      {"[1 9 1]", nine, XrefEntry::in_file(0x102, 3), nullptr},
      {"[0 4 2]", std::string("\0\0\0\x20\0\x01", 6), XrefEntry::in_file(0x20, 1), nullptr},
      {"[1 4 2]", row(2, 12, 3), XrefEntry::in_object_stream(12, 3), nullptr},
      {"[1 4 2]", row(0, 0, 7), XrefEntry::free(7), nullptr},
      {"[1 4 2]", row(7, 40, 0), std::nullopt, nullptr},  // unknown type: skipped
      {"[0 0 0]", "", std::nullopt, "xref stream row width 0"},
      {"[1 2]", "", std::nullopt, "xref stream /W invalid"},
      {"5", "", std::nullopt, "xref stream /W invalid"},
  };
  for (const Case& c : cases) {
    auto [doc, at] = with_appended(xref_stream("/W " + c.w + " /Size 1", c.data));
    XrefTable map;
    auto info = LoaderSteps::read_xref_section(doc, at, map);
    if (c.error) {
      ASSERT_FALSE(info.ok()) << c.w;
      // Errors about /W are placed at the start of the stream object, not at the /W entry.
      EXPECT_EQ(info.error(), Error::syntax(c.error, at)) << c.w;
      continue;
    }
    ASSERT_TRUE(info.ok()) << c.w << ": " << info.error().fmt();
    EXPECT_TRUE(info->is_stream);
    if (c.entry) {
      EXPECT_EQ(test::entry_of(map, 0), *c.entry) << c.w;
    } else {
      EXPECT_FALSE(map.contains(0)) << c.w;
    }
  }
}

TEST(XrefSection, StreamIndexPairs) {
  // Five rows of 7 bytes, 35 in all. The cases vary how many numbers /Index or /Size asks for
  // against these five rows.
  const std::string five = row(1, 10, 0) + row(1, 20, 0) + row(1, 30, 0) + row(1, 40, 0) + row(1, 50, 0);
  struct Case {
    std::string entries;
    std::string data;
    std::vector<std::uint32_t> numbers;
  };
  // Rows are dealt to the pairs in order. For [20 2 30 9] the first two rows go to 20 and 21, and
  // the three left go to 30, 31 and 32 although nine were asked for. For [20 2 /x 1] the name is
  // dropped first, which leaves a lone 1 that is ignored like the lone 10.
  const Case cases[] = {
      {"/Index [0 5 10]", five, {0, 1, 2, 3, 4}},          // the lone 10 is ignored
      {"/Size 5", five, {0, 1, 2, 3, 4}},                  // no /Index: 0 to Size - 1
      {"/Index [20 2]", five, {20, 21}},                   // extra rows are ignored
      {"/Index [20 2 30 9]", five, {20, 21, 30, 31, 32}},  // rows run out
      {"/Index [20 2 /x 1]", five, {20, 21}},              // non-integers skipped: [20 2 1]
  };
  for (const Case& c : cases) {
    auto [doc, at] = with_appended(xref_stream("/W [1 4 2] " + c.entries, c.data));
    XrefTable map;
    ASSERT_TRUE(LoaderSteps::read_xref_section(doc, at, map).ok()) << c.entries;
    std::vector<std::uint32_t> got;
    // The table iterates in ascending order, so the expected lists must be sorted by number too.
    for (const auto& [n, e] : map) got.push_back(n);
    EXPECT_EQ(got, c.numbers) << c.entries;
  }
  // The second number would be 4294967296. The whole section is refused; it is not cut down to the
  // one number that fits.
  auto [doc, at] = with_appended(xref_stream("/W [1 4 2] /Index [4294967295 2]", five));
  XrefTable map;
  auto info = LoaderSteps::read_xref_section(doc, at, map);
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error(), Error::syntax("invalid xref object range", at));
}

TEST(XrefSection, StreamLargerThanTheDecodeLimitIsUnreadable) {
  const std::string base = simple_pdf(test::kCatalogAndPages);
  std::string rows;
  // 200 rows of 7 bytes make 1400 bytes, above the limit of 1000 passed below. The stream has no
  // /Filter, so the limit holds for plain data as well.
  for (int i = 0; i < 200; ++i) rows += row(1, 10, 0);
  const std::string pdf = base + xref_stream("/W [1 4 2] /Size 200", rows);
  auto doc = Document::load_with_limit(test::shared(pdf), std::nullopt, 1000);
  // Nothing in the sound part refers to the oversized stream, so loading succeeds and the limit is
  // met when the section is read directly.
  ASSERT_TRUE(doc.ok());
  XrefTable map;
  auto info = LoaderSteps::read_xref_section(*doc, base.size(), map);
  ASSERT_FALSE(info.ok());
  EXPECT_TRUE(info.error().is<Error::Decode>()) << info.error().fmt();
}

TEST(XrefChain, StreamTrailerKeepsDocumentKeysOnly) {
  // The empty /Filter and the null /DecodeParms leave the rows unencoded while still putting both
  // keys in the dictionary, so their removal can be seen. /Encrypt names object 99, which the file
  // does not define; the key is kept all the same.
  const std::string pdf = fill_pdf(std::string("%PDF-1.5\n") + std::string(test::kCatalogAndPages) +
                                   "3 0 obj\n<< /Title (t) >>\nendobj\n"
                                   "{{xref_stream 4 /Root 1 0 R /Info 3 0 R /ID [<01> <02>] "
                                   "/Encrypt 99 0 R /Filter [] /DecodeParms null /XRefStm 0}}"
                                   "{{startxref}}\n%%EOF\n");
  const Document doc = load_ok(pdf);
  std::vector<std::string> w;
  auto chain = LoaderSteps::read_xref_chain(doc, w);
  ASSERT_TRUE(chain.ok()) << chain.error().fmt();
  for (const char* gone : {"Type", "W", "Index", "Filter", "DecodeParms", "Length", "Prev", "XRefStm"}) {
    EXPECT_FALSE(chain->trailer.contains_key(gone)) << gone;
  }
  for (const char* kept : {"Size", "Root", "Info", "ID", "Encrypt"}) {
    EXPECT_TRUE(chain->trailer.contains_key(kept)) << kept;
  }
  ASSERT_EQ(chain->sections.size(), 1u);
  EXPECT_TRUE(chain->sections[0].is_stream);
}

// A table listing 7 (free or in use) with a /XRefStm stream that puts 7 in
// object stream 12.
std::string hybrid_pdf(const char* row7) {
  // A single row of 7 bytes, matching the /Length 7 and /Index [7 1] written out by hand below.
  // Changing the number of rows means changing both. The table does not list object 9, so the
  // stream is reached through /XRefStm alone. The row for object 7 is passed without its line end,
  // which is added here.
  const std::string stream_rows = row(2, 12, 0);
  return fill_pdf(
      std::string("%PDF-1.5\n") + std::string(test::kCatalogAndPages) +
      "9 0 obj\n<< /Type /XRef /W [1 4 2] /Index [7 1] /Size 8 /Length 7 >>\nstream\n" + stream_rows +
      "\nendstream\nendobj\n" +
      "{{section_start}}xref\n0 3\n0000000000 65535 f\r\n{{offset 1}} 00000 n\r\n{{offset 2}} 00000 n\r\n7 1\n" + row7 +
      "\r\ntrailer\n<< /Size 10 /Root 1 0 R /XRefStm {{offset 9}} >>\n{{startxref}}\n%%EOF\n");
}

TEST(XrefChain, HybridStreamFillsFreeEntriesOnly) {
  // When the first entry for a number wins outright, a free row would hide the stream's entry for
  // 7. The free case shows that the hybrid stream may replace a free row; the other shows that it
  // leaves an in-use row, here at offset 11, alone.
  for (const bool in_use : {false, true}) {
    const std::string pdf = hybrid_pdf(in_use ? "0000000011 00000 n" : "0000000000 00000 f");
    const Document doc = load_ok(pdf);
    std::vector<std::string> w;
    auto chain = LoaderSteps::read_xref_chain(doc, w);
    ASSERT_TRUE(chain.ok()) << chain.error().fmt();
    if (in_use) {
      EXPECT_EQ(test::entry_of(chain->map, 7), XrefEntry::in_file(11, 0));
    } else {
      EXPECT_EQ(test::entry_of(chain->map, 7), XrefEntry::in_object_stream(12, 0));
    }
    ASSERT_EQ(chain->sections.size(), 1u);  // the hybrid stream is not a section
    EXPECT_FALSE(chain->trailer.contains_key("XRefStm"));
  }
}

TEST(XrefChain, UnreadableHybridStreamIsAWarning) {
  // Offset 5 does not hold a cross-reference stream. The failure costs just one warning, and the
  // three entries of the table itself remain.
  const std::string pdf = simple_pdf(test::kCatalogAndPages, "/Size 3 /Root 1 0 R /XRefStm 5");
  const Document doc = load_ok(pdf);
  ASSERT_EQ(doc.warnings().size(), 1u);
  EXPECT_THAT(doc.warnings()[0], HasSubstr("hybrid /XRefStm at 5 unreadable: "));
  EXPECT_EQ(doc.xref().size(), 3u);
}

// The second revision redefines object 3 and its table does not list object 1, which the tests
// below rely on to tell the sections apart. /Old marks the first trailer, so a trailer merged from
// both would show it. /Prev in the second trailer links back to the first table.
const char* const kTwoRevisions =
    "%PDF-1.7\n"
    "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
    "3 0 obj\n(old)\nendobj\n"
    "{{xref}}trailer\n<< /Size 4 /Root 1 0 R /Old true >>\n{{startxref}}\n%%EOF\n"
    "3 0 obj\n(new)\nendobj\n"
    "{{xref}}trailer\n<< /Size 4 /Root 1 0 R /Prev {{section 0}} >>\n{{startxref}}\n%%EOF\n";

TEST(XrefChain, NewestSectionWins) {
  const Document doc = load_ok(fill_pdf(kTwoRevisions));
  EXPECT_THAT(doc.warnings(), IsEmpty());
  // Both tables list object 3. Getting "new" means the entry of the later section was kept while
  // /Prev was followed to the older one.
  EXPECT_EQ(doc.object(3)->as_string()->bytes, base::to_vec("new"));
  // The trailer is that of the newest section alone: keys found just in an older one are not
  // carried over, and /Prev is dropped once the chain has been read.
  EXPECT_FALSE(doc.trailer().contains_key("Old"));
  EXPECT_FALSE(doc.trailer().contains_key("Prev"));
  ASSERT_EQ(doc.xref_offsets().size(), 2u);
  EXPECT_LT(doc.xref_offsets()[0].offset, doc.xref_offsets()[1].offset);  // oldest first
}

TEST(XrefChain, PrevLoopStopsWithAWarning) {
  const std::string pdf = fill_pdf(
      "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
      "{{xref}}trailer\n<< /Size 3 /Root 1 0 R /Prev {{section 0}} >>\n{{startxref}}\n%%EOF\n");
  const Document doc = load_ok(pdf);
  const auto table = pdf.find("xref\n");
  EXPECT_THAT(doc.warnings(),
              ElementsAre("cross-reference chain loops at offset " + std::to_string(table) + "; stopped"));
  EXPECT_EQ(doc.xref_offsets().size(), 1u);
  EXPECT_EQ(doc.xref().size(), 3u);
}

TEST(XrefChain, OffsetsRelativeToTheHeaderAreRetriedShifted) {
  const std::string body = simple_pdf(test::kCatalogAndPages);
  // The offsets inside the body are counted from its header, so each is 50 bytes short in this
  // file. The read at the written offset fails, and the retry adds the header offset of 50.
  const std::string pdf = std::string(50, 'j') + body;
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.header_offset(), 50u);
  const auto table = body.find("xref\n");
  ASSERT_EQ(doc.warnings().size(), 1u);
  EXPECT_THAT(doc.warnings()[0], HasSubstr("xref at " + std::to_string(table) + " unreadable (syntax error"));
  EXPECT_THAT(doc.warnings()[0], HasSubstr("); retrying relative to the header"));
  ASSERT_EQ(doc.xref_offsets().size(), 1u);
  EXPECT_EQ(doc.xref_offsets()[0].offset, table);  // recorded as written
  // Reading an object through the table shows that the shift applies to the entries' offsets as
  // well, not just to the section's.
  EXPECT_EQ(doc.object(2)->as_dict()->get_i64("Count"), 0);
}

// One line feed before the header: an offset counted from the header lands
// on the line feed before its section, where a lenient read would accept
// it. The section is taken where it starts, and the file counts from the
// header; a file counting from byte 0 reads as it did.
TEST(XrefChain, OffsetOnTheWhiteSpaceBeforeItsSectionCountsFromTheHeader) {
  const std::string body = simple_pdf(test::kCatalogAndPages);
  const std::uint64_t table = body.find("xref\n");
  {
    // With one byte in front, the written offset points at the byte just before the xref keyword.
    // The base of 1 is what has to be added to written offsets to reach the real ones.
    const Document doc = load_ok("\n" + body);
    std::vector<std::string> w;
    const auto chain = test::LoaderSteps::read_xref_chain(doc, w);
    ASSERT_TRUE(chain.ok()) << chain.error().fmt();
    EXPECT_THAT(w, ElementsAre("xref at " + std::to_string(table) +
                               " is not where a section starts; reading it relative to the header"));
    EXPECT_EQ(chain->offset_base, 1u);
    EXPECT_EQ(chain->sections[0].offset, table);  // recorded as written
  }
  {
    // Here the leading line feed is part of the text that gets filled in, so the offsets already
    // count it. The base must stay 0 even though the header is at byte 1; adding the header offset
    // regardless would break such files.
    const Document doc = load_ok(test::fill_pdf("\n%PDF-1.4\n" + std::string(test::kCatalogAndPages) +
                                                "{{xref}}trailer\n<< /Size 3 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n"));
    std::vector<std::string> w;
    const auto chain = test::LoaderSteps::read_xref_chain(doc, w);
    ASSERT_TRUE(chain.ok()) << chain.error().fmt();
    EXPECT_THAT(w, IsEmpty());
    EXPECT_EQ(chain->offset_base, 0u);
  }
}

TEST(XrefChain, DamagedOlderSection) {
  std::string pdf = fill_pdf(kTwoRevisions);
  const auto old_table = pdf.find("xref\n");
  // Four bytes replace four, so every offset after the damage stays right and just the older
  // table's keyword is lost.
  pdf.replace(old_table, 4, "xxxx");
  {
    const Document doc = load_ok(pdf);
    std::vector<std::string> w;
    auto chain = LoaderSteps::read_xref_chain(doc, w);
    // Losing an older section is not fatal: the chain succeeds with what the newer one gave, and
    // objects listed just in the lost section are missing from the map.
    ASSERT_TRUE(chain.ok()) << chain.error().fmt();
    EXPECT_THAT(w, ElementsAre(HasSubstr("older cross-reference section at " + std::to_string(old_table) +
                                         " is unreadable: ")));
    EXPECT_TRUE(chain->map.contains(3));   // from the newer section
    EXPECT_FALSE(chain->map.contains(1));  // only the damaged section listed it
    EXPECT_EQ(chain->sections.size(), 1u);
  }
  {
    // The same damage behind bytes before the header fails the chain.
    const Document doc = load_ok("junk" + pdf);
    std::vector<std::string> w;
    EXPECT_FALSE(LoaderSteps::read_xref_chain(doc, w).ok());
  }
}

TEST(XrefChain, MissingTrailerOfTheNewestSectionFailsTheChain) {
  const std::string pdf = simple_pdf(test::kCatalogAndPages);
  std::string broken = pdf;
  // The new word has the same length, so startxref still points at the table. After the last row
  // the reader expects either the trailer keyword or another subsection header; "trailex" is taken
  // for the latter, which explains the message expected below.
  broken.replace(broken.find("trailer"), 7, "trailex");
  const Document doc = load_ok(broken);
  std::vector<std::string> w;
  auto chain = LoaderSteps::read_xref_chain(doc, w);
  ASSERT_FALSE(chain.ok());
  EXPECT_EQ(syntax_message(chain.error()), "bad xref subsection header");
}

}  // namespace
}  // namespace vl::cos
