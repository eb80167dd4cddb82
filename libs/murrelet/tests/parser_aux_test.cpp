/*
 * Checks the parsers for the outer structure of a PDF: header, startxref, and cross-reference data
 * as a table or as a stream. Both forms end in the same pair, an Xref with entries by object
 * number and a trailer dictionary, and xref_and_trailer accepts either one. Single bad rows are
 * dropped and the rest is kept, while a broken structure fails with InvalidXref or InvalidTrailer.
 * The inputs are short literals whose bytes can be followed by hand.
 */
#include "parser_aux.hpp"

#include <gtest/gtest.h>

#include "reader_test_support.hpp"

namespace vl::murrelet::parser {
namespace {

using test::bytes;
using test::vec;

// Parses from offset 0, so the text must begin with the section itself.
Result<std::pair<Xref, Dictionary>> parse_section(const std::string& text) {
  return xref_and_trailer(bytes(text), 0, nullptr, std::nullopt);
}

TEST(FileStructure, Header) {
  EXPECT_EQ(header(bytes("%PDF-1.7\n")), "1.7");
  // The version ends at the blank; the rest of the line is ignored.
  EXPECT_EQ(header(bytes("%PDF-2.0 junk\r")), "2.0");
  // An empty version is still a header and gives an empty string, whereas a wrong prefix gives no
  // value.
  EXPECT_EQ(header(bytes("%PDF-\n")), "");
  EXPECT_FALSE(header(bytes("%PDX-1.7\n")));
  EXPECT_EQ(binary_mark(bytes("%\xE2\xE3\xCF\xD3\n1 0 obj")), vec("\xE2\xE3\xCF\xD3"));
  EXPECT_FALSE(binary_mark(bytes("1 0 obj")));
}

TEST(FileStructure, StartXref) {
  EXPECT_EQ(xref_start(bytes("startxref\n123\n%%EOF")), 123);
  // Blanks around the number, mixed line ends and a comment after the marker are all accepted.
  EXPECT_EQ(xref_start(bytes("startxref \r\n  456  \r\n%%EOF\n% c\n")), 456);
  // The number has to be on a line of its own, and in the next check the end marker has to be
  // complete.
  EXPECT_FALSE(xref_start(bytes("startxref 123\n%%EOF")));
  EXPECT_FALSE(xref_start(bytes("startxref\n123\n%%EO")));
}

TEST(XrefTable, SubsectionsAndEntries) {
  struct Case {
    const char* label;
    std::string text;
    Xref::Entries entries;
    std::uint32_t size;
  };
  // A skipped row still uses up its number: after generation 70000 is dropped for object 0, the
  // next row is object 1, not 0. The size comes from /Size even when it is too small, as with 4
  // beside an entry for object 9. In the last case 2 2 covers objects 2 and 3, then 3 1 replaces
  // offset 30 with 31.
  const Case cases[] = {
      {"free, used, free: the free rows stay as free entries",
       "xref\n0 3\n0000000000 65535 f \n0000000017 00000 n \n0000000000 00001 f \ntrailer\n<< /Size 3 >>",
       {{0, XrefEntry::free()}, {1, XrefEntry::normal(17, 0)}, {2, XrefEntry::free()}},
       3},
      {"count says 2, three entries follow",
       "xref\n5 2\n0000000010 00000 n\r\n0000000020 00002 n\r0000000030 00000 n\ntrailer << /Size 8 >>",
       {{5, XrefEntry::normal(10, 0)}, {6, XrefEntry::normal(20, 2)}, {7, XrefEntry::normal(30, 0)}},
       8},
      {"generation above 65535 is skipped",
       "xref\n0 2\n0000000010 70000 n \n0000000020 00000 n \ntrailer\n<< /Size 2 >>",
       {{1, XrefEntry::normal(20, 0)}},
       2},
      {"two subsections, /Size replaces the computed size",
       "xref \n0 1\n0000000010 00000 n \n9 1\n0000000090 00000 n \ntrailer\n<< /Size 4 >>",
       {{0, XrefEntry::normal(10, 0)}, {9, XrefEntry::normal(90, 0)}},
       4},
      {"subsections in falling order, one number twice: sorted, the later row wins",
       "xref\n7 1\n0000000070 00000 n \n2 2\n0000000020 00000 n \n0000000030 00000 n \n3 1\n0000000031 00000 n "
       "\ntrailer\n<< /Size 8 >>",
       {{2, XrefEntry::normal(20, 0)}, {3, XrefEntry::normal(31, 0)}, {7, XrefEntry::normal(70, 0)}},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = parse_section(c.text);
    ASSERT_TRUE(r.ok()) << r.error().debug();
    EXPECT_EQ(r.value().first.entries, c.entries);
    EXPECT_EQ(r.value().first.size, c.size);
  }
}

TEST(XrefTable, NumbersBeyond32BitsAreSkippedWithOneWarning) {
  test::LogCapture log;
  // 4294967295 is the largest 32-bit number. The first row still fits; the second would be
  // 4294967296, and wrapping round would turn it into object 0.
  auto r = parse_section("xref\n4294967295 2\n0000000010 00000 n \n0000000020 00000 n \ntrailer\n<< /Size 1 >>");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().first.entries.size(), 1u);
  EXPECT_TRUE(r.value().first.get(4294967295u));
  EXPECT_EQ(log.messages(), std::vector<std::string>{"cross-reference subsection starting at 4294967295 has 1 entry "
                                                     "with an object number beyond u32; skipping"});
}

TEST(XrefTable, TrailerWithoutSizeFails) {
  auto r = parse_section("xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R >>");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error::parse(ParseError::InvalidTrailer));
  // Text that is no cross-reference section at all has a different error from a sound table with a
  // poor trailer.
  EXPECT_EQ(parse_section("junk").error(), Error::parse(ParseError::InvalidXref));
}

// dict_text must parse as a dictionary, as the result is used unchecked. The Stream constructor
// sets /Length from the rows.
Stream xref_stream_with(const std::string& dict_text, base::ByteVec rows) {
  auto dict = direct_object(bytes(dict_text));
  return Stream(*dict->as_dict().value(), std::move(rows));
}

TEST(XrefStream, ReadsRowsOfEachType) {
  // /W [1 2 1], no /Index, /Size 3: rows for objects 0, 1 and 2.
  auto r = xref_stream(
      xref_stream_with("<< /Type /XRef /Size 3 /W [1 2 1] >>", {0, 0, 0, 0xFF, 1, 0x01, 0x00, 0, 2, 0, 7, 3}),
      std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error().debug();
  // Fields are big-endian: 01 00 in the second row is offset 256. In the third row type 2 means
  // object stream 7, index 3.
  EXPECT_EQ(r.value().first.entries,
            (Xref::Entries{{0, XrefEntry::free()}, {1, XrefEntry::normal(256, 0)}, {2, XrefEntry::compressed(7, 3)}}));
  // Keys that describe only the stream's own encoding are removed from the trailer; /Type stays.
  EXPECT_FALSE(r.value().second.has("W"));
  EXPECT_FALSE(r.value().second.has("Length"));
  EXPECT_TRUE(r.value().second.has("Type"));
}

TEST(XrefStream, ZeroTypeWidthMeansType1AndUnknownTypesAreDropped) {
  // The size check divides by at least 3: two 2-byte rows need 6 bytes.
  EXPECT_FALSE(xref_stream(xref_stream_with("<< /Size 2 /W [0 2 0] >>", {0, 5, 0, 6, 0}), std::nullopt).ok());
  // With six bytes the check passes, 6 / 3 = 2 rows, although the rows fill only four. Five bytes
  // gave 5 / 3 = 1, one too few. The generation has width 0 as well and reads as 0.
  auto typeless = xref_stream(xref_stream_with("<< /Size 2 /W [0 2 0] >>", {0, 5, 0, 6, 0, 0}), std::nullopt);
  EXPECT_EQ(typeless.value().first.entries,
            (Xref::Entries{{0, XrefEntry::normal(5, 0)}, {1, XrefEntry::normal(6, 0)}}));
  auto typed =
      xref_stream(xref_stream_with("<< /Size 3 /Index [4 3] /W [1 1 1] >>", {1, 9, 0, 3, 9, 9, 1, 8, 0}), std::nullopt);
  // /Index [4 3] covers objects 4, 5 and 6. The row of unknown type 3 belongs to 5, and dropping
  // it must not shift 6.
  EXPECT_EQ(typed.value().first.entries, (Xref::Entries{{4, XrefEntry::normal(9, 0)}, {6, XrefEntry::normal(8, 0)}}));
  // The range ends at 4 + 3 = 7, which outweighs the /Size of 3. In a table, /Size replaces the
  // computed value instead.
  EXPECT_EQ(typed.value().first.size, 7u);
}

TEST(XrefStream, StructuralProblemsAreInvalidXref) {
  // Forty bytes are enough for the small cases, even for three rows of 1 + 9 + 1 = 11 bytes, so
  // those fail for their dictionary and not for lack of data. Only the last case runs short: 1000
  // rows of 4 bytes.
  const base::ByteVec rows(40, 0);
  const char* cases[] = {
      "<< /Size 3 /W [1 2] >>",
      "<< /Size 3 /W [1 9 1] >>",
      "<< /Size 3 /W [0 0 0] >>",
      "<< /Size 3 /W [1 2 /x] >>",
      "<< /W [1 2 1] >>",
      "<< /Size 3 /W 4 >>",
      "<< /Size 3 /Index [0 -1] /W [1 2 1] >>",
      "<< /Size 1000 /Index [0 1000] /W [1 2 1] >>",
  };
  for (const char* dict : cases) {
    auto r = xref_stream(xref_stream_with(dict, rows), std::nullopt);
    ASSERT_FALSE(r.ok()) << dict;
    EXPECT_EQ(r.error(), Error::parse(ParseError::InvalidXref)) << dict;
  }
}

TEST(XrefStream, DecodesFiltersAndDropsThem) {
  // Rows in hexadecimal: 01 0010 00 and 02 0005 01.
  auto r = xref_stream(
      xref_stream_with("<< /Size 2 /W [1 2 1] /Filter /ASCIIHexDecode /DecodeParms << >> >>", vec("0100100002000501>")),
      std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error().debug();
  EXPECT_EQ(r.value().first.entries, (Xref::Entries{{0, XrefEntry::normal(16, 0)}, {1, XrefEntry::compressed(5, 1)}}));
  // The rows are already decoded, so a filter left in the trailer would describe data that is no
  // longer there.
  EXPECT_FALSE(r.value().second.has("Filter"));
  EXPECT_FALSE(r.value().second.has("DecodeParms"));
  auto bad = xref_stream(xref_stream_with("<< /Size 2 /W [1 2 1] /Filter /ASCIIHexDecode >>", vec("zz")), std::nullopt);
  // Undecodable data keeps its own error kind and is not turned into InvalidXref.
  EXPECT_EQ(bad.error().kind(), Error::Kind::Decompress);
}

TEST(XrefStream, SectionFormReadsTheIndirectObject) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside the rows; a plain literal would end the string at the
  // first one. The six bytes are two rows of three, with offsets 9 and 10.
  const std::string text =
      "12 0 obj\n<< /Type /XRef /Size 2 /W [1 1 1] /Length 6 >>\nstream\n\x01\x09\x00\x01\x0A\x00\nendstream\nendobj\n"s;
  auto r = parse_section(text);
  ASSERT_TRUE(r.ok()) << r.error().debug();
  EXPECT_EQ(r.value().first.entries, (Xref::Entries{{0, XrefEntry::normal(9, 0)}, {1, XrefEntry::normal(10, 0)}}));
  // An indirect object that is a plain dictionary has no rows to read, so it is no cross-reference
  // section.
  EXPECT_EQ(parse_section("12 0 obj\n<< /Size 2 >>\nendobj\n").error(), Error::parse(ParseError::InvalidXref));
}

}  // namespace
}  // namespace vl::murrelet::parser
