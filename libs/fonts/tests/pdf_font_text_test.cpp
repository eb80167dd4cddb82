#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fonts/pdf_font.hpp"
#include "fonts/standard_text.hpp"
#include "pdf_font_test_support.hpp"

namespace vl::fonts {
namespace {

using test::load_font;
using test::obj;
using test::stream_obj;

base::ByteVec bytes(std::initializer_list<std::uint8_t> list) { return base::ByteVec(list); }

// A ToUnicode CMap of the given bfchar and bfrange lines.
std::string to_unicode(std::string_view chars, std::string_view ranges = "") {
  return "begincmap\n1 beginbfchar\n" + std::string(chars) + "\nendbfchar\n1 beginbfrange\n" + std::string(ranges) +
         "\nendbfrange\nendcmap\n";
}

TEST(PdfFontText, DecodeJoinsTheTextsOfTheCodes) {
  const PdfFont simple = load_font("<< /Subtype /TrueType /Encoding /WinAnsiEncoding >>");
  EXPECT_EQ(simple.decode(bytes({'H', 'i', 0x80, 0x81, ' '})), "Hi\u20AC ");
  EXPECT_EQ(simple.decode(bytes({0x01, 0x81})), "");  // codes without text

  const PdfFont composite = load_font("<< /Subtype /Type0 /Encoding /Identity-H /ToUnicode 10 0 R >>",
                                      stream_obj(10, to_unicode("<0001> <0066006C>", "<0010> <0012> <D83DDE00>")));
  EXPECT_EQ(composite.decode(bytes({0x00, 0x01, 0x00, 0x11, 0x00, 0x05, 0x00})), "fl\U0001F601");
}

// A CID font of an Adobe CJK collection without a ToUnicode CMap takes the
// text of its CIDs from the collection's table; a ToUnicode CMap, another
// collection or CIDs the encoding does not give exactly leave it silent.
TEST(PdfFontText, CjkCollectionsWithoutToUnicodeUseTheirCidTables) {
  struct Case {
    const char* what;
    const char* registry;
    const char* ordering;
    const char* encoding;  // the Type0 font's /Encoding value
    const char* more;      // further Type0 entries
    base::ByteVec shown;   // string bytes
    const char* text;
  };
  const Case cases[] = {
      {"Japan1", "Adobe", "Japan1", "/Identity-H", "", bytes({0x0C, 0xD4, 0x0E, 0x8A, 0x07, 0xA0, 0x02, 0x7B}),
       "\u65E5\u672C\u8A9E\u3002"},
      {"Japan1 beyond the BMP", "Adobe", "Japan1", "/Identity-H", "", bytes({0x1D, 0xD9}), "\U00028CDD"},
      {"GB1", "Adobe", "GB1", "/Identity-H", "", bytes({0x11, 0xCF, 0x0E, 0xD3, 0x01, 0x11}), "\u4E2D\u6587\uFF0C"},
      {"CNS1", "Adobe", "CNS1", "/Identity-V", "", bytes({0x02, 0x95, 0x02, 0xD6}), "\u4E2D\u6587"},
      {"Korea1", "Adobe", "Korea1", "/Identity-H", "", bytes({0x0C, 0xE0, 0x04, 0xB4, 0x09, 0xAF}),
       "\uD55C\uAD6D\uC5B4"},
      // An embedded CMap gives the CIDs: code 01 is CID 0x0CD4.
      {"embedded CMap", "Adobe", "Japan1", "11 0 R", "", bytes({0x01}), "\u65E5"},
      // A CID whose text is several characters reads as all of them; one
      // that picks a variant glyph reads as its character, without the
      // selector; one given as a control character reads as none.
      {"several characters", "Adobe", "Japan1", "/Identity-H", "", bytes({0x1F, 0xFD}), "sec"},
      {"variant glyph", "Adobe", "GB1", "/Identity-H", "", bytes({0x56, 0x0F}), "\u90CE"},
      {"control character", "Adobe", "Korea1", "/Identity-H", "", bytes({0x22, 0x30}), ""},
      // CID 0 and CIDs past the table have no text.
      {"notdef and past the table", "Adobe", "Japan1", "/Identity-H", "", bytes({0x00, 0x00, 0xFF, 0x00}), ""},
      {"another collection", "Adobe", "Identity", "/Identity-H", "", bytes({0x0C, 0xD4}), ""},
      {"another registry", "Other", "Japan1", "/Identity-H", "", bytes({0x0C, 0xD4}), ""},
      // A predefined CMap that is not read gives no exact CIDs.
      {"named CMap", "Adobe", "Japan1", "/90ms-RKSJ-H", "", bytes({0x0C, 0xD4}), ""},
      // A ToUnicode CMap is the font's own word, for the codes it lists.
      {"ToUnicode", "Adobe", "Japan1", "/Identity-H", "/ToUnicode 10 0 R", bytes({0x00, 0x01, 0x0C, 0xD4}), "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PdfFont font = load_font(
        "<< /Subtype /Type0 /BaseFont /Some /Encoding " + std::string(c.encoding) + " " + c.more +
            " /DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /Some /CIDSystemInfo << /Registry (" + c.registry +
            ") /Ordering (" + c.ordering + ") /Supplement 6 >> >>] >>",
        stream_obj(10, to_unicode("<0001> <0078>")) + stream_obj(11,
                                                                 "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                                                 "1 begincidchar <01> 3284 endcidchar\n"));
    EXPECT_EQ(font.decode(c.shown), c.text);
  }
}

// A font encoded by a Unicode CMap reads each code as the character it
// is in the CMap's form, in either writing mode, with no table of its
// collection and no ToUnicode CMap; codes that are no character of the
// form read as nothing, and a ToUnicode CMap still has the first word.
TEST(PdfFontText, UnicodeCMapsGiveTheCodesOwnCharacters) {
  struct Case {
    const char* what;
    const char* encoding;
    const char* more;  // further Type0 entries
    base::ByteVec shown;
    const char* text;
  };
  const Case cases[] = {
      {"UTF-16, Japan1", "UniJIS-UTF16-H", "", bytes({0x00, 0x48, 0x00, 0x65, 0x65, 0xE5}), "He\u65E5"},
      {"UTF-16 beyond the BMP", "UniJIS-UTF16-H", "", bytes({0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x42}),
       "A\U0001F600B"},
      {"UTF-16, GB1, vertical", "UniGB-UTF16-V", "", bytes({0x4E, 0x2D, 0x65, 0x87}), "\u4E2D\u6587"},
      {"UTF-16, Korea1", "UniKS-UTF16-H", "", bytes({0xD5, 0x5C, 0xAD, 0x6D}), "\uD55C\uAD6D"},
      {"UCS-2", "UniJIS-UCS2-H", "", bytes({0x00, 0x53, 0x00, 0x65, 0x00, 0x63}), "Sec"},
      {"UCS-2 with a variant", "UniJIS-UCS2-HW-V", "", bytes({0x00, 0x48, 0xFF, 0x21}), "H\uFF21"},
      {"UCS-2, CNS1", "UniCNS-UCS2-H", "", bytes({0x4E, 0x2D}), "\u4E2D"},
      {"UTF-8", "UniJIS-UTF8-H", "", bytes({'H', 0xC3, 0xA9, 0xE6, 0x97, 0xA5, 0xF0, 0x9F, 0x98, 0x80}),
       "H\u00E9\u65E5\U0001F600"},
      {"UTF-32", "UniGB-UTF32-H", "", bytes({0x00, 0x00, 0x00, 0x48, 0x00, 0x01, 0xF6, 0x00}), "H\U0001F600"},
      {"a lone surrogate", "UniJIS-UTF16-H", "", bytes({0xD8, 0x3D, 0x00, 0x41}), "A"},
      {"malformed UTF-8", "UniKS-UTF8-H", "", bytes({0xC3, 'A'}), "A"},
      {"ToUnicode first", "UniJIS-UCS2-H", "/ToUnicode 10 0 R", bytes({0x00, 0x01, 0x00, 0x42}), "xB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Object 12 would be a collection the tables lack.
    const PdfFont font = load_font("<< /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /" +
                                       std::string(c.encoding) + " " + c.more +
                                       " /DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular "
                                       "/CIDSystemInfo << /Registry (Other) /Ordering (None) /Supplement 0 >> >>] >>",
                                   stream_obj(10, to_unicode("<0001> <0078>")));
    EXPECT_TRUE(font.has_text_map());
    EXPECT_EQ(font.decode(c.shown), c.text);
  }
  // What the program writes into such a font (a form field's value, a
  // caption) reads back as written.
  const std::string written = "Heron \u65E5\u672C \U0001F600";
  for (const char* encoding : {"UniJIS-UTF16-H", "UniGB-UTF8-H", "UniKS-UTF32-H"}) {
    SCOPED_TRACE(encoding);
    const PdfFont font = load_font("<< /Subtype /Type0 /Encoding /" + std::string(encoding) + " >>");
    const std::optional<CmapEncoding> form = cmap_encoding(base::as_bytes(std::string_view(encoding)));
    ASSERT_TRUE(form);
    EXPECT_EQ(font.decode(encode_for_cmap(*form, written)), written);
  }
}

// An embedded Type 1 program's own encoding is the base of a font that
// names none, as TeX's fonts are embedded: code 58 is its period and 49 its
// infinity, where the standard encoding has a colon and a one. A base
// encoding named, a program that keeps the standard encoding, or none
// embedded keep the standard texts; /Differences still rename codes.
TEST(PdfFontText, EmbeddedType1ProgramsGiveTheirOwnEncoding) {
  const std::string own =
      "%!PS-AdobeFont-1.0: Test 001.000\n/FontName /Test def\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef "
      "put} for\ndup 58 /period put % a comment: dup 65 /B put\ndup 49/infinity put\nreadonly def\ncurrentfile "
      "eexec\n";
  const std::string standard = "%!PS-AdobeFont-1.0: Test 001.000\n/Encoding StandardEncoding def\ncurrentfile eexec\n";
  const struct {
    const char* what;
    const char* encoding;  // the font's /Encoding entry
    const std::string* program;
    const char* text;  // of codes 58, 49 and 65
  } cases[] = {
      {"its own encoding", "", &own, ".\u221E"},
      {"its own encoding under /Differences", "/Encoding << /Differences [65 /C] >>", &own, ".\u221EC"},
      {"a base encoding named", "/Encoding /WinAnsiEncoding", &own, ":1A"},
      {"the standard encoding kept", "", &standard, ":1A"},
      {"nothing embedded", "", nullptr, ":1A"},
  };
  for (const auto& c : cases) {
    const std::string file = c.program ? " /FontFile 11 0 R" : "";
    const PdfFont font =
        load_font("<< /Subtype /Type1 /BaseFont /Test " + std::string(c.encoding) + " /FontDescriptor 10 0 R >>",
                  obj(10, "<< /Type /FontDescriptor /FontName /Test /Flags 4" + file + " >>") +
                      (c.program ? stream_obj(11, *c.program) : ""));
    EXPECT_EQ(font.decode(bytes({58, 49, 65})), c.text) << c.what;
  }
}

TEST(PdfFontText, EncodeIntoASimpleFont) {
  const PdfFont font = load_font("<< /Subtype /TrueType /Encoding /WinAnsiEncoding >>");
  EXPECT_EQ(font.encode("AA"), bytes({0x41, 0x41}));
  EXPECT_EQ(font.encode("\u20AC 1"), bytes({0x80, 0x20, 0x31}));
  EXPECT_EQ(font.encode(""), base::ByteVec{});
  EXPECT_EQ(font.encode("\u0100"), std::nullopt);  // no code shows it
}

TEST(PdfFontText, EncodeSkipsCodesWithoutGlyphs) {
  // 'B' is shown only by code 0x42, whose width is 0.
  const PdfFont font = load_font("<< /Encoding /WinAnsiEncoding /FirstChar 65 /Widths [500 0 500] >>");
  EXPECT_EQ(font.encode("AC"), bytes({0x41, 0x43}));
  EXPECT_EQ(font.encode("AB"), std::nullopt);
  EXPECT_FALSE(font.can_encode(0x42, U'B'));
  EXPECT_TRUE(font.can_encode(0x41, U'A'));
  EXPECT_FALSE(font.can_encode(0x41, U'a'));
}

TEST(PdfFontText, EncodeTakesTheLowestCode) {
  // Encoding and ToUnicode show 'A' at both 0x41 and 0x61.
  const PdfFont font =
      load_font("<< /Encoding /WinAnsiEncoding /ToUnicode 10 0 R >>", stream_obj(10, to_unicode("<61> <0041>")));
  EXPECT_EQ(font.encode("A"), bytes({0x41}));
  // ToUnicode wins: 0x41 no longer shows 'A', 0x61 does.
  const PdfFont moved = load_font("<< /Encoding /WinAnsiEncoding /ToUnicode 10 0 R >>",
                                  stream_obj(10, to_unicode("<41> <0078>\n<61> <0041>")));
  EXPECT_EQ(moved.encode("A"), bytes({0x61}));
  EXPECT_EQ(moved.encode("x"), bytes({0x41}));
  EXPECT_EQ(moved.encode("a"), std::nullopt);
}

TEST(PdfFontText, EncodeIntoTwoByteFonts) {
  const PdfFont font =
      load_font("<< /Subtype /Type0 /Encoding /Identity-H /ToUnicode 10 0 R >>",
                stream_obj(10, to_unicode("<0102> <00E9>", "<0003> <0010> <0041>\n<0100> <0101> <D83DDE00>")));
  EXPECT_EQ(font.encode("\u00E9CA"), bytes({0x01, 0x02, 0x00, 0x05, 0x00, 0x03}));
  EXPECT_EQ(font.encode("\U0001F601"), bytes({0x01, 0x01}));
  EXPECT_EQ(font.encode("Z"), std::nullopt);  // past the range's last code
}

TEST(PdfFontText, EncodeWritesEveryCodeWithTheLongestLength) {
  const std::string cmap = "2 begincodespacerange\n<00> <7F>\n<8000> <FFFF>\nendcodespacerange\n";
  const PdfFont font = load_font("<< /Subtype /Type0 /Encoding 10 0 R /ToUnicode 11 0 R >>",
                                 stream_obj(10, cmap) + stream_obj(11, to_unicode("<41> <0041>\n<8001> <00E9>")));
  EXPECT_EQ(font.bytes_per_code(), 2u);
  EXPECT_EQ(font.encode("A\u00E9"), bytes({0x00, 0x41, 0x80, 0x01}));
  EXPECT_EQ(font.decode(bytes({0x41, 0x80, 0x01})), "A\u00E9");
}

TEST(PdfFontText, EncodeIntoSubsetFontsNeedsWidths) {
  const char* cmap_entries = "<0005> <0041>\n<0006> <0042>";
  const PdfFont font = load_font(
      "<< /Subtype /Type0 /BaseFont /ABCDEF+Sans /Encoding /Identity-H /ToUnicode 10 0 R "
      "/DescendantFonts [<< /W [5 [600]] >>] >>",
      stream_obj(10, to_unicode(cmap_entries)));
  EXPECT_EQ(font.encode("A"), bytes({0x00, 0x05}));
  EXPECT_EQ(font.encode("B"), std::nullopt);  // CID 6 has no width in a subset
}

TEST(PdfFontText, ReplacementCharacterFromRanges) {
  // Units D800.. decode alone to U+FFFD; the first code with a glyph wins.
  const PdfFont font = load_font(
      "<< /Subtype /Type0 /BaseFont /ABCDEF+Sans /Encoding /Identity-H /ToUnicode 10 0 R "
      "/DescendantFonts [<< /W [18 [600]] >>] >>",
      stream_obj(10, to_unicode("<0001> <0041>", "<0010> <0020> <D7FE>")));
  EXPECT_EQ(font.to_unicode(0x12), "\uFFFD");
  EXPECT_EQ(font.encode("\uFFFD"), bytes({0x00, 0x12}));
}

}  // namespace
}  // namespace vl::fonts
