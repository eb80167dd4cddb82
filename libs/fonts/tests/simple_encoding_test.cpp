/*
 * Checks the text that read_encoding gives to a font's codes. Most tests go through check(), which
 * loads a font dictionary as object 3 with the objects it refers to, reads its map and compares
 * single codes. For simple fonts the sources are layered: a base table, then /Differences over it,
 * then the ToUnicode CMap over both; composite fonts take text from ToUnicode alone. The last test
 * looks at the base tables directly, where 0 marks a code without a character.
 */
#include "fonts/simple_encoding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pdf_font_test_support.hpp"

namespace vl::fonts {
namespace {

using test::obj;
using test::stream_obj;

// Text of a code in the map read from font object 3.
struct Expect {
  std::uint32_t code;
  // nullopt expects the map to have no text for the code, which differs from an empty string.
  std::optional<std::string> text;
};

// The ASSERT_ inside returns from this function only, so a caller looping over cases goes on to
// the next one.
void check(std::string_view font, std::string_view extra, bool composite, const std::vector<Expect>& expected) {
  // The fixture needs a name because dictionary() returns a reference into the document it owns.
  const test::FontFixture fixture(font, extra);
  ASSERT_TRUE(fixture.document);
  // Whether the font is composite is the caller's word; it is not worked out here from /Subtype.
  const UnicodeMap map = read_encoding(*fixture.document, fixture.dictionary(), composite);
  for (const Expect& e : expected) {
    EXPECT_EQ(map.to_unicode(e.code), e.text) << font << " code " << e.code;
  }
}

TEST(SimpleEncoding, BaseTables) {
  struct Case {
    const char* font;
    std::vector<Expect> expected;
  };
  const Case cases[] = {
      {"<< /Subtype /TrueType /Encoding /WinAnsiEncoding >>",
       {{0x80, "\u20AC"},
        {0x81, std::nullopt},
        {0x27, "'"},
        {0x60, "`"},
        {0xA0, "\u00A0"},
        {0xAD, "\u00AD"},
        {0x1F, std::nullopt},
        {0x7F, std::nullopt},
        {0x9D, std::nullopt},
        {0xFF, "\u00FF"}}},
      {"<< /Subtype /Type1 >>",
       {{0x27, "\u2019"}, {0x60, "\u2018"}, {0xE9, "\u00D8"}, {0x41, "A"}, {0x80, std::nullopt}, {0xAE, "\uFB01"}}},
      {"<< /Subtype /Type1 /Encoding /MacRomanEncoding >>",
       {{0xDB, "\u20AC"}, {0xF0, "\uF8FF"}, {0xCA, "\u00A0"}, {0x80, "\u00C4"}, {0x7F, std::nullopt}}},
      // Other names, and values that are no name, read as the standard table.
      {"<< /Subtype /Type1 /Encoding /MacExpertEncoding >>", {{0x27, "\u2019"}}},
      {"<< /Subtype /Type1 /Encoding /winansiencoding >>", {{0x27, "\u2019"}}},
      {"<< /Subtype /Type1 /Encoding 42 >>", {{0x27, "\u2019"}}},
      {"<< /Subtype /Type1 /Encoding 10 0 R >>", {{0x80, "\u20AC"}}},
      {"<< /Subtype /Type1 /Encoding << /BaseEncoding /WinAnsiEncoding >> >>", {{0x80, "\u20AC"}}},
      {"<< /Subtype /Type1 /Encoding << /BaseEncoding 10 0 R >> >>", {{0x80, "\u20AC"}}},
      {"<< /Subtype /Type1 /Encoding << /Differences [65 /B] >> >>", {{0x27, "\u2019"}, {65, "B"}}},
  };
  // Object 10 is a bare name, present for every case but reached only by those that refer to it;
  // they show that both /Encoding and /BaseEncoding may be references.
  for (const Case& c : cases) check(c.font, obj(10, "/WinAnsiEncoding"), false, c.expected);
}

TEST(SimpleEncoding, Differences) {
  struct Case {
    const char* differences;
    std::vector<Expect> expected;
  };
  // A number sets the current code, and each name takes that code and moves on by one, so 128
  // /Euro /bullet fills 128 and 129. Codes are clamped: -5 counts as 0, and 4294967296 is held at
  // 0xFFFFFFFF, where /B then replaces /A because the code cannot advance. An unknown name still
  // uses up its code and removes the base text there.
  const Case cases[] = {
      {"[128 /Euro /bullet 200 /uni2126]", {{128, "\u20AC"}, {129, "\u2022"}, {200, "\u2126"}}},
      {"[65 /a.sc]", {{65, std::nullopt}, {66, "B"}}},  // unknown name: no text
      {"[/space]", {{0, " "}}},                         // starts at code 0
      {"[-5 /A]", {{0, "A"}}},
      {"[4294967296 /A /B]", {{0xFFFFFFFF, "B"}}},      // held at the last code
      {"[65 66.0 /B (x) /C]", {{65, "B"}, {66, "C"}}},  // other kinds skipped
      {"[65 /B 97 /a.sc /uni00E9]", {{65, "B"}, {97, std::nullopt}, {98, "\u00E9"}}},
      {"11 0 R", {{65, "Z"}}},  // by reference
      {"/NotAnArray", {{65, "A"}}},
  };
  for (const Case& c : cases) {
    // With MacRoman as the base, codes that no difference touches keep their letters, as 66 does;
    // a /Differences value that is no array changes nothing.
    check("<< /Subtype /Type1 /Encoding << /BaseEncoding /MacRomanEncoding /Differences " + std::string(c.differences) +
              " >> >>",
          obj(11, "[65 /Z]"), false, c.expected);
  }
}

// Differences read glyph names through the whole Adobe Glyph List; a Type3
// font's names that no list knows stand for their own codes, since such
// fonts name their glyph procedures freely.
TEST(SimpleEncoding, GlyphNamesOfDifferences) {
  struct Case {
    const char* font;
    std::vector<Expect> expected;
  };
  // The same unknown name /a73 has no text in a Type1 font but reads as "I" at code 73 of a Type3
  // font. The code decides, not the digits in the name. /.notdef stays without text even there,
  // and a name that can be read, such as /uni0416, wins over the code.
  const Case cases[] = {
      {"<< /Subtype /Type1 /Encoding << /Differences [3 /asteriskmath /Omega /afii10017 /a73] >> >>",
       {{3, "\u2217"}, {4, "\u2126"}, {5, "\u0410"}, {6, std::nullopt}}},
      {"<< /Subtype /Type3 /Encoding << /Differences [97 /a /b] >> >>", {{97, "a"}, {98, "b"}, {99, "c"}}},
      {"<< /Subtype /Type3 /Encoding << /Differences [97 /square /triangle 73 /a73 /.notdef] >> >>",
       {{97, "a"}, {98, "b"}, {73, "I"}, {74, std::nullopt}}},
      // Only printable Latin-1 codes stand for themselves.
      {"<< /Subtype /Type3 /Encoding << /Differences [1 /g1 127 /g127 /g128 160 /g160 255 /g255 /g256] >> >>",
       {{1, std::nullopt},
        {127, std::nullopt},
        {128, std::nullopt},
        {160, "\u00A0"},
        {255, "\u00FF"},
        {256, std::nullopt}}},
      {"<< /Subtype /Type3 /Encoding << /Differences [65 /uni0416] >> >>", {{65, "\u0416"}}},
  };
  for (const Case& c : cases) check(c.font, "", false, c.expected);
}

TEST(SimpleEncoding, ToUnicodeWinsOverTheEncoding) {
  // Code 42 maps to two UTF-16 units and so reads as "AB"; codes the CMap leaves out, 0x43 and
  // 0x80, keep their WinAnsi text.
  const std::string cmap = "begincmap\n2 beginbfchar\n<41> <0078>\n<42> <00410042>\nendbfchar\nendcmap\n";
  check("<< /Subtype /Type1 /Encoding /WinAnsiEncoding /ToUnicode 10 0 R >>", stream_obj(10, cmap), false,
        {{0x41, "x"}, {0x42, "AB"}, {0x43, "C"}, {0x80, "\u20AC"}});
}

// /Encoding names a table here to show that it is ignored. The range counts up from U+0061, so
// code 5 is "c", and code 6, just past its end, has no text.
TEST(SimpleEncoding, CompositeFontsHaveOnlyToUnicode) {
  const std::string cmap = "1 beginbfrange\n<0003> <0005> <0061>\nendbfrange\n";
  check("<< /Subtype /Type0 /Encoding /WinAnsiEncoding /ToUnicode 10 0 R >>", stream_obj(10, cmap), true,
        {{0x41, std::nullopt}, {0x80, std::nullopt}, {3, "a"}, {5, "c"}, {6, std::nullopt}});
}

// Neither a name in place of the stream nor a stream whose filter fails may cost the font its base
// text.
TEST(SimpleEncoding, ToUnicodeThatIsNoStreamAddsNothing) {
  check("<< /Subtype /Type1 /ToUnicode /Identity-H >>", "", false, {{0x41, "A"}});
  // Data that cannot be decoded: the encoding text alone.
  check("<< /Subtype /Type1 /ToUnicode 10 0 R >>", stream_obj(10, "not flate data", "/Filter /FlateDecode"), false,
        {{0x41, "A"}});
}

TEST(SimpleEncoding, BaseTableContents) {
  const auto mapped = [](const std::array<char32_t, 256>& t) {
    return std::count_if(t.begin(), t.end(), [](char32_t c) { return c != 0; });
  };
  EXPECT_EQ(mapped(kStandardEncoding), 149);
  // 32 control codes, 0x7F and five unassigned codes, 0x81 and 0x9D among them, are empty, which
  // leaves 218.
  EXPECT_EQ(mapped(kWinAnsiEncoding), 256 - 32 - 1 - 5);
  EXPECT_EQ(mapped(kMacRomanEncoding), 256 - 32 - 1);
  // The loop stops before 0x7F, which has no character in these tables.
  for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
    EXPECT_EQ(kWinAnsiEncoding[c], c);
    // The standard table has curly quotes at these two codes, so only there does it depart from
    // ASCII.
    if (c != 0x27 && c != 0x60) {
      EXPECT_EQ(kStandardEncoding[c], c);
    }
  }
}

}  // namespace
}  // namespace vl::fonts
