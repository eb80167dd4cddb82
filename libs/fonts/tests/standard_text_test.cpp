/*
 * Checks text measuring, line wrapping and character encoding for text set in standard and CJK
 * fonts. Widths are thousandths of the font size, and the wrapping cases rest on them: apart from
 * line breaks in the text, a line ends where the summed widths would pass max_width. The encoding
 * tests go from the code of one character to whole strings, then to the PDF literal that carries
 * the bytes and to the Unicode forms a CMap name selects. The two parameterized suites run one
 * body over a table, so a new case is a new row.
 */
#include "fonts/standard_text.hpp"

#include <gtest/gtest.h>

namespace vl::fonts {
namespace {

struct WidthCase {
  // Held as a number rather than as text, so a row can name a character the source does not show,
  // such as 0x200B.
  char32_t ch;
  int width;
};

class StandardCharWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(StandardCharWidth, FirstMatchingRowApplies) {
  // The message gives the code point in hexadecimal because some rows, such as 0 or 0x2003, would
  // print as nothing readable.
  EXPECT_EQ(standard_char_width(GetParam().ch), GetParam().width)
      << std::hex << static_cast<std::uint32_t>(GetParam().ch);
}

INSTANTIATE_TEST_SUITE_P(Table, StandardCharWidth,
                         testing::Values(WidthCase{U' ', 260}, WidthCase{U'!', 260}, WidthCase{U'\'', 260},
                                         WidthCase{U'I', 260}, WidthCase{U'l', 260}, WidthCase{U'|', 260},
                                         WidthCase{U'"', 333}, WidthCase{U'(', 333}, WidthCase{U'f', 333},
                                         WidthCase{U't', 333}, WidthCase{U'-', 333}, WidthCase{U'M', 833},
                                         WidthCase{U'm', 833}, WidthCase{U'w', 722}, WidthCase{U'W', 944},
                                         WidthCase{U'J', 500}, WidthCase{U'z', 500}, WidthCase{U'0', 556},
                                         WidthCase{U'a', 556}, WidthCase{U'#', 556}, WidthCase{U'_', 556},
                                         WidthCase{U'@', 1015}, WidthCase{U'A', 680}, WidthCase{U'Z', 680},
                                         // White_Space characters other than the space.
                                         WidthCase{U'\t', 260}, WidthCase{U'\n', 260}, WidthCase{0xA0, 260},
                                         WidthCase{0x2003, 260}, WidthCase{0x3000, 260},
                                         // Everything else.
                                         WidthCase{U'%', 584}, WidthCase{U'+', 584}, WidthCase{0xE9, 584},
                                         WidthCase{0x4E2D, 584}, WidthCase{0x200B, 584}, WidthCase{0, 584}));

TEST(StandardTextWidth, SumsCharactersTimesSize) {
  // H 680, e 556, l 260 twice and o 556 add up to 2312; times 10 over 1000 that is 23.12.
  EXPECT_DOUBLE_EQ(standard_text_width("Hello", 10), 23.12);
  EXPECT_DOUBLE_EQ(standard_text_width("", 10), 0);
  // Characters, not bytes: é is two bytes but one character of width 584.
  EXPECT_DOUBLE_EQ(standard_text_width("\xC3\xA9", 1000), 584);
  // An ill-formed byte measures as one unknown character.
  EXPECT_DOUBLE_EQ(standard_text_width("\xFF", 1000), 584);
}

TEST(CjkWidth, HalfWideAndStandard) {
  EXPECT_TRUE(is_wide(0x4E2D));
  EXPECT_TRUE(is_wide(0x1100));
  // Together with 0x3FFFE below, this fixes the upper bound: the last wide code point is 0x3FFFD.
  EXPECT_TRUE(is_wide(0x3FFFD));
  EXPECT_FALSE(is_wide(0x303F));
  EXPECT_FALSE(is_wide(0xFF61));
  EXPECT_FALSE(is_wide(0x3FFFE));
  // A wide character advances by the full size and a half-width one by half of it, 6 of 12. A is
  // neither, so its standard width of 680 applies: 6.8 at size 10, and 16.8 once a wide character
  // adds its 10.
  EXPECT_DOUBLE_EQ(cjk_char_width(0x4E2D, 12), 12);
  EXPECT_DOUBLE_EQ(cjk_char_width(0xFF71, 12), 6);  // half-width katakana
  EXPECT_DOUBLE_EQ(cjk_char_width(0xFFE8, 12), 6);
  EXPECT_DOUBLE_EQ(cjk_char_width(0xFFE6, 12), 12);  // full-width won sign
  EXPECT_DOUBLE_EQ(cjk_char_width(U'A', 10), 6.8);
  EXPECT_DOUBLE_EQ(cjk_text_width("A\xE4\xB8\xAD", 10), 16.8);
}

struct WrapCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  std::string text;
  double size;
  double max_width;
  std::vector<std::string> lines;
};

class WrapText : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, BreaksLines) {
  const auto& c = GetParam();
  EXPECT_EQ(wrap_text(c.text, c.size, c.max_width), c.lines);
}

// In WordMovesWhole the word bbbbbb is 33.36 wide and fits 35 alone, but not after "a " at 8.16,
// so it moves unbroken. In CharacterWiderThanLine a W is 9.44 wide against 5; each line still
// takes one character, without which wrapping could not advance. Two é measure 11.68 and fit 12, a
// third would make 17.52. A carriage return and a line feed each end a line, hence the empty line
// between ab and cd.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapText,
    testing::Values(
        WrapCase{"Empty", "", 10, 20, {""}},
        // aaa is 16.68 wide; aaa bbb 35.96.
        WrapCase{"TwoWords", "aaa bbb", 10, 20, {"aaa", "bbb"}},
        WrapCase{"FitsOnOneLine", "aaa bbb", 10, 40, {"aaa bbb"}},
        // 18.88 per two W.
        WrapCase{"LongWordBrokenBetweenCharacters", "WWWWWWWWWW", 10, 20, {"WW", "WW", "WW", "WW", "WW"}},
        WrapCase{"CarriageReturnLineFeed", "ab\r\ncd", 10, 100, {"ab", "", "cd"}},
        WrapCase{"EmptyLinesKept", "a\n\nb\n", 10, 100, {"a", "", "b", ""}},
        WrapCase{"LeadingSpacesDisappear", "  a", 10, 100, {"a"}},
        WrapCase{"InnerSpacesStay", "a  b", 10, 100, {"a  b"}},
        WrapCase{"BreakSpaceDropped", "aaa bbb ccc", 10, 40, {"aaa bbb", "ccc"}},
        // A word that fits on a line of its own starts the new line whole.
        WrapCase{"WordMovesWhole", "a bbbbbb", 10, 35, {"a", "bbbbbb"}},
        WrapCase{"CharacterWiderThanLine", "WW", 10, 5, {"W", "W"}},
        WrapCase{"MultibyteCharactersStayWhole", "\xC3\xA9\xC3\xA9\xC3\xA9", 10, 12, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST(WinAnsi, CodesOfCharacters) {
  EXPECT_EQ(winansi_code(U'A'), 0x41);
  EXPECT_EQ(winansi_code(0xE9), 0xE9);
  EXPECT_EQ(winansi_code(0xA0), 0xA0);
  // Characters above 0xFF take their codes from 0x80..0x9F, so here the code differs from the code
  // point.
  EXPECT_EQ(winansi_code(0x20AC), 0x80);
  EXPECT_EQ(winansi_code(0x0178), 0x9F);
  EXPECT_EQ(winansi_code(0x2122), 0x99);
  // Control characters have no code, nor do 0x81 and 0x9D, which Windows-1252 leaves unassigned.
  EXPECT_EQ(winansi_code(0x7F), std::nullopt);
  EXPECT_EQ(winansi_code(0x81), std::nullopt);
  EXPECT_EQ(winansi_code(0x9D), std::nullopt);
  EXPECT_EQ(winansi_code(0), std::nullopt);
  EXPECT_EQ(winansi_code(U'\t'), std::nullopt);
  EXPECT_EQ(winansi_code(0x4E2D), std::nullopt);
  // A tab has no code of its own yet counts as encodable, because encoding writes it as a space. A
  // line feed gets no such replacement.
  EXPECT_TRUE(is_encodable(U'\t'));
  EXPECT_FALSE(is_encodable(U'\n'));
}

TEST(WinAnsi, EncodesOneBytePerCharacter) {
  // The euro sign becomes 0x80, the tab a space, é keeps 0xE9, and the CJK character, which has no
  // code, becomes a question mark.
  EXPECT_EQ(encode_winansi("\xE2\x82\xAC\t\xC3\xA9\xE4\xB8\xAD"), (base::ByteVec{0x80, 0x20, 0xE9, 0x3F}));
  // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
  // the escape before it. The line feed is unencodable too, but the earlier character is the one
  // reported.
  EXPECT_EQ(first_unencodable("ab\xE4\xB8\xAD"
                              "c\n"),
            char32_t{0x4E2D});
  EXPECT_EQ(first_unencodable("ab\tc"), std::nullopt);
  // Every character of 0x80..0x9F with a Windows-1252 assignment round-trips.
  int assigned = 0;
  // Starting at 0x100 leaves out the characters whose code equals their code point.
  for (char32_t ch = 0x100; ch < 0x2200; ++ch) {
    if (auto code = winansi_code(ch)) {
      EXPECT_GE(*code, 0x80);
      EXPECT_LE(*code, 0x9F);
      ++assigned;
    }
  }
  // 0x80..0x9F has 32 positions, and Windows-1252 leaves five of them unassigned.
  EXPECT_EQ(assigned, 27);
}

TEST(PdfStringLiteral, EscapesDelimitersAndLineBreaks) {
  EXPECT_EQ(pdf_string_literal(base::as_bytes("a(b)c\n")), base::to_vec("(a\\(b\\)c\\n)"));
  EXPECT_EQ(pdf_string_literal(base::as_bytes("\\")), base::to_vec("(\\\\)"));
  EXPECT_EQ(pdf_string_literal(base::as_bytes("\r")), base::to_vec("(\\r)"));
  EXPECT_EQ(pdf_string_literal(base::as_bytes("")), base::to_vec("()"));
  // Zero, tab and high bytes pass through unescaped, so the literal is binary data and must not be
  // handled as a zero-terminated string.
  const base::ByteVec raw = {0x00, 0x09, 0x80, 0xFF};
  EXPECT_EQ(pdf_string_literal(raw), (base::ByteVec{'(', 0x00, 0x09, 0x80, 0xFF, ')'}));
}

TEST(CmapEncodingName, UnicodeHorizontalCMapsOnly) {
  auto of = [](std::string_view name) { return cmap_encoding(base::as_bytes(name)); };
  EXPECT_EQ(of("UniJIS-UCS2-H"), CmapEncoding::Ucs2);
  EXPECT_EQ(of("UniJIS-UCS2-HW-H"), CmapEncoding::Ucs2);
  EXPECT_EQ(of("UniGB-UCS2-H"), CmapEncoding::Ucs2);
  EXPECT_EQ(of("UniJIS-UTF16-H"), CmapEncoding::Utf16);
  EXPECT_EQ(of("UniKS-UTF8-H"), CmapEncoding::Utf8);
  EXPECT_EQ(of("UniCNS-UTF32-H"), CmapEncoding::Utf32);
  // Refused are vertical writing, names without a Unicode form, lower-case spelling and a name
  // with a non-ASCII byte.
  EXPECT_EQ(of("UniJIS-UCS2-V"), std::nullopt);
  EXPECT_EQ(of("Identity-H"), std::nullopt);
  EXPECT_EQ(of("UniJIS-ucs2-H"), std::nullopt);
  EXPECT_EQ(of("UniJIS-H"), std::nullopt);
  EXPECT_EQ(of("Uni\xFF-UCS2-H"), std::nullopt);
}

TEST(EncodeForCmap, EachForm) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
  // 0x200, give 0xDE00.
  EXPECT_EQ(encode_for_cmap(CmapEncoding::Utf16, emoji), (base::ByteVec{0xD8, 0x3D, 0xDE, 0x00}));
  // UCS-2 has no surrogate pairs, so a character beyond U+FFFF becomes one question mark.
  EXPECT_EQ(encode_for_cmap(CmapEncoding::Ucs2, emoji), (base::ByteVec{0x00, 0x3F}));
  EXPECT_EQ(encode_for_cmap(CmapEncoding::Utf32, emoji), (base::ByteVec{0x00, 0x01, 0xF6, 0x00}));
  EXPECT_EQ(encode_for_cmap(CmapEncoding::Utf8, emoji), base::to_vec(emoji));
  EXPECT_EQ(encode_for_cmap(CmapEncoding::Ucs2, "\tA\xE4\xB8\xAD"),
            (base::ByteVec{0x00, 0x20, 0x00, 0x41, 0x4E, 0x2D}));
  EXPECT_EQ(encode_for_cmap(CmapEncoding::Utf8, "\t"), base::to_vec(" "));
}

}  // namespace
}  // namespace vl::fonts
