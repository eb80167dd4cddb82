/*
 * Builds Type 3 fonts from the Japanese fallback faces and checks what they put in a document,
 * which codes they give out and which texts they refuse. A typical test makes a one-page document
 * and a fonts dictionary, hands both to the builder, then reads the result back through that
 * dictionary. Direct objects are compared as serialised text, while entries held by reference are
 * first looked up in the document. Tests that build a font skip themselves when the build has no
 * face; the first two need none and run everywhere.
 */
#include "edit/text/japanese_font.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/utf8.hpp"
#include "cos/writer.hpp"
#include "text_fixture.hpp"

namespace vl::edit::text {
namespace {

// An indirect reference has to be looked up with document.object before the call when its target
// is what should be compared.
std::string written(const cos::Object& object) {
  base::ByteVec out;
  cos::writer::write_object(object, out);
  return std::string(base::as_chars(out));
}

// The reference has to be non-null, indirect and lead to a stream that decodes, as nothing is
// tested on the way. The lookup goes by object number alone.
std::string stream_text(const cos::Document& document, const cos::Object* reference) {
  const cos::Stream* stream = document.object(reference->as_reference()->number)->as_stream();
  const base::ByteVec bytes = *stream->decoded_content();
  return std::string(base::as_chars(bytes));
}

// The n characters from first on, each once.
std::string distinct(char32_t first, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) base::utf8::append(out, first + static_cast<char32_t>(i));
  return out;
}

TEST(JapaneseFont, TheFallbackIsForTextWinAnsiCannotShow) {
  // The euro sign is outside Latin-1 but has a WinAnsi code, so it needs no fallback. The tab
  // passes while the line feed does not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},        {"plain ASCII\t", false}, {"caf\xC3\xA9 \xE2\x82\xAC", false},
      {"\xD0\x96", true}, {"\xCE\xB1", true},       {"\xE3\x81\x82", true},
      {"a\nb", true},  // a line feed has no WinAnsi code
  };
  for (const auto& [text, needed] : cases) EXPECT_EQ(needs_fallback_font(text), needed) << text;
}

TEST(JapaneseFont, GlyphFailuresNameTheCharacter) {
  // The first argument picks the message: 1 for no glyph, 2 for too complex, 0 for a build without
  // the font, which names no character. Code points take at least four hex digits, so 0x41 reads
  // U+0041 and 0x1F600 keeps its five.
  EXPECT_EQ(glyph_failure(1, U'\x3042').fmt(), "no fallback font has a glyph for U+3042");
  EXPECT_EQ(glyph_failure(1, U'\x1F600').fmt(), "no fallback font has a glyph for U+1F600");
  EXPECT_EQ(glyph_failure(2, U'\x41').fmt(), "Japanese fallback glyph U+0041 is too complex");
  EXPECT_EQ(glyph_failure(0, U'\x3042').fmt(),
            "this text needs Vellarin's Japanese fallback font, which this build doesn't include (official releases "
            "do; to build it in, set LOOMKIT_FONTS_DIR to a loomkit-fonts checkout)");
}

TEST(JapaneseFont, FontBytesCodesAndToUnicode) {
  if (fonts::japanese_fallback(false, false).empty()) GTEST_SKIP() << "no Japanese face in this build";
  cos::Document document = test::text_page("");
  cos::Dictionary fonts;
  // Both names are taken, so the builder has to go on to VLJp2. Only the keys matter here; the
  // values are no fonts.
  fonts.set("VLJp", cos::Object::integer(0));
  fonts.set("VLJp1", cos::Object::integer(0));
  // Latin letters come from the font too, in order of first appearance.
  const auto font =
      build_japanese_type3_font(document, fonts, "ab\xD0\x96 a\xF0\xA0\x80\x8B", added::FontFamily::Helvetica, false);
  ASSERT_TRUE(font.ok()) << font.error().fmt();
  EXPECT_EQ(font->resource_name, "VLJp2");
  EXPECT_EQ(font->family, "BIZ UDPGothic");
  // The text has six characters, but the second "a" reuses the code of the first, which leaves
  // five glyphs.
  ASSERT_EQ(font->glyphs.size(), 5u);
  // Codes start at 1 in order of first appearance: a is 1, b is 2, U+0416 is 3 and the space is 4.
  // A character that was not in the built text, such as z, has no code and makes encode return
  // nothing.
  EXPECT_EQ(*font->encode("ba \xD0\x96"), (base::ByteVec{2, 1, 4, 3}));
  EXPECT_FALSE(font->encode("z").has_value());

  const cos::Dictionary& dict = *fonts.get("VLJp2")->as_dict();
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict) keys.emplace_back(base::as_chars(key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Subtype", "Name", "FontDescriptor", "FontBBox", "FontMatrix",
                                            "FirstChar", "LastChar", "Widths", "Encoding", "CharProcs", "ToUnicode"}));
  EXPECT_EQ(written(*dict.get("Name")), "/VLJapanese");
  EXPECT_EQ(written(*dict.get("FontBBox")), "[0 -300 1000 1000]");
  EXPECT_EQ(written(*dict.get("FontMatrix")), "[0.001 0 0 0.001 0 0]");
  EXPECT_EQ(written(*dict.get("LastChar")), "5");
  EXPECT_EQ(written(*dict.get("Encoding")), "<</Type /Encoding/Differences [1 /g01 /g02 /g03 /g04 /g05]>>");
  // U+2000B does not fit in 16 bits, so code 5 maps to the surrogate pair D840 DC0B.
  EXPECT_EQ(stream_text(document, dict.get("ToUnicode")),
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CMapType 2 def\n"
            "1 begincodespacerange\n<01> <FF>\nendcodespacerange\n5 beginbfchar\n<01> <0061>\n<02> <0062>\n"
            "<03> <0416>\n<04> <0020>\n<05> <D840DC0B>\nendbfchar\nendcmap\n"
            "CMapName currentdict /CMap defineresource pop\nend\nend\n");
  const cos::Object* descriptor = dict.get("FontDescriptor");
  EXPECT_EQ(
      written(*document.object(descriptor->as_reference()->number)),
      "<</Type /FontDescriptor/FontName /BIZUDPGothic-Regular/FontFamily (BIZ UDPGothic)/Flags 4/ItalicAngle 0>>");

  // The space: no ink, the face's advance.
  const std::string space = stream_text(document, dict.get("CharProcs")->as_dict()->get("g04"));
  // The operands of d1 are wx wy llx lly urx ury. The search starts after wx, which depends on the
  // face, and so pins a zero wy and an empty box.
  EXPECT_EQ(space.substr(space.find(" 0 0 0 0 0 d1\n")), " 0 0 0 0 0 d1\nf\n");
  // Cyrillic ink starts 50 units in and its advance is its width and 100.
  const std::string zhe = stream_text(document, dict.get("CharProcs")->as_dict()->get("g03"));
  std::istringstream d1(zhe);
  double wx = 0, wy = 0, llx = 0, lly = 0, urx = 0, ury = 0;
  d1 >> wx >> wy >> llx >> lly >> urx >> ury;
  EXPECT_EQ(llx, 50);
  // With 50 units on each side, ink 600 wide would end at 650 and advance by 700, which is urx +
  // 50. The tolerance leaves room for rounding.
  EXPECT_NEAR(wx, urx + 50, 1.01);
  // Widths starts at code 1, so index 2 belongs to code 3, the Cyrillic letter.
  EXPECT_EQ(written(dict.get("Widths")->as_array()->at(2)), written(cos::Object::real(std::round(wx))));
}

TEST(JapaneseFont, MinchoForSerifFonts) {
  if (fonts::japanese_fallback(true, false).empty()) GTEST_SKIP() << "no Japanese face in this build";
  cos::Document document = test::text_page("");
  cos::Dictionary fonts;
  const auto font = build_japanese_type3_font(document, fonts, "\xE3\x81\x82", added::FontFamily::Times, true);
  ASSERT_TRUE(font.ok()) << font.error().fmt();
  EXPECT_EQ(font->resource_name, "VLJp");
  EXPECT_NE(font->family.find("Mincho"), std::string::npos);
  const cos::Object* descriptor = fonts.get("VLJp")->as_dict()->get("FontDescriptor");
  // Flags 6 is symbolic (4) plus serif (2); the sans-serif face above has 4 alone.
  EXPECT_EQ(written(*document.object(descriptor->as_reference()->number)->as_dict()->get("Flags")), "6");
}

TEST(JapaneseFont, DistinctCharacterBoundsAndRefusals) {
  if (fonts::japanese_fallback(false, false).empty()) GTEST_SKIP() << "no Japanese face in this build";
  struct Case {
    const char* what;
    std::string text;
    // The glyph count for a text that is accepted, the error message for one that is refused.
    std::string outcome;
  };
  const std::vector<Case> cases = {
      // Hiragana twice over, katakana, Cyrillic and Latin: 86 + 86 + 64 + 4.
      {"240 distinct characters",
       distinct(0x3041, 86) + distinct(0x3041, 86) + distinct(0x30A1, 86) + distinct(0x410, 64) + "abcd", "240"},
      {"a 241st after repeats", distinct(0x3041, 240) + distinct(0x3041, 240) + "z",
       "Japanese replacement has too many unique characters"},
      {"a 241st", distinct(0x3041, 241), "Japanese replacement has too many unique characters"},
      {"no characters", "", "replacement text is empty"},
      {"a character no face has", "\xE3\x81\x82\xF0\x9F\x98\x80", "no fallback font has a glyph for U+1F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::Document document = test::text_page("");
    const base::ByteVec before = document.save(cos::SaveOptions::defaults())->bytes;
    cos::Dictionary fonts;
    const auto font = build_japanese_type3_font(document, fonts, c.text, added::FontFamily::Helvetica, false);
    if (!font.ok()) {
      // In the last case the first character does have a glyph, so the refusal comes only at the
      // second and must still leave nothing behind.
      EXPECT_EQ(font.error().fmt(), c.outcome);
      // Nothing added for a refused text.
      EXPECT_EQ(document.save(cos::SaveOptions::defaults())->bytes, before);
      EXPECT_TRUE(fonts.is_empty());
      continue;
    }
    EXPECT_EQ(std::to_string(font->glyphs.size()), c.outcome);
    // Codes run from 1 without gaps, so the last code equals the number of glyphs.
    EXPECT_EQ(written(*fonts.get("VLJp")->as_dict()->get("LastChar")), c.outcome);
  }
}

}  // namespace
}  // namespace vl::edit::text
