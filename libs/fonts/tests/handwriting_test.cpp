/*
 * Checks the outlines that outline_text() builds against a separate parse of the face that
 * detail::signature_font() gives. The fixture parses that face before each test, and advances and
 * line metrics read from it in font units are scaled to em and compared with the outline's. The
 * last test needs no face: it fills an Outline by hand to pin how bounds() joins points and line
 * box.
 */
#include "fonts/handwriting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "signature_font.hpp"

namespace vl::fonts::script {
namespace {

class SignatureFont : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests may dereference font
    // unchecked.
    auto parsed = ParsedFont::parse(detail::signature_font());
    ASSERT_TRUE(parsed);
    font.emplace(std::move(*parsed));
    // Turns font units into em: at 1000 units per em, an advance of 500 becomes 0.5.
    scale = 1.0 / font->units_per_em();
  }
  // Both optionals are dereferenced unchecked, so ch must have a glyph in the face.
  double advance_of(char32_t ch) { return *font->advance(*font->glyph_index(ch)) * scale; }

  std::optional<ParsedFont> font;
  double scale = 0;
};

TEST_F(SignatureFont, IsTheDancingScriptFace) {
  EXPECT_EQ(font->family(), "Dancing Script");
  EXPECT_EQ(font->style(), "Regular");
  EXPECT_GT(font->ascent(), 0);
  EXPECT_LT(font->descent(), 0);
}

TEST_F(SignatureFont, EmptyTextHasTheFontsLineBox) {
  const Outline o = outline_text("");
  EXPECT_TRUE(o.contours.empty());
  EXPECT_EQ(o.advance, 0);
  EXPECT_DOUBLE_EQ(o.ascent, font->ascent() * scale);
  EXPECT_DOUBLE_EQ(o.descent, font->descent() * scale);
  EXPECT_EQ(o.bounds(), (Box{0, o.descent, 0, o.ascent}));
}

TEST_F(SignatureFont, GlyphsFollowEachOtherByTheirAdvances) {
  const Outline one = outline_text("J");
  const Outline name = outline_text("Jo Do");
  ASSERT_FALSE(one.contours.empty());
  EXPECT_DOUBLE_EQ(one.advance, advance_of(U'J'));
  EXPECT_NEAR(name.advance,
              advance_of(U'J') + advance_of(U'o') + advance_of(U' ') + advance_of(U'D') + advance_of(U'o'), 1e-12);
  // The second glyph starts where the first one's advance ends.
  EXPECT_EQ(name.contours.front(), one.contours.front());
  // The box joins the line box with the ink, and strokes may reach past either, hence
  // inequalities.
  const Box box = name.bounds();
  EXPECT_LE(box.x0, 0);
  EXPECT_GE(box.x1, name.advance);
  EXPECT_LE(box.y0, name.descent);
  EXPECT_GE(box.y1, name.ascent);
}

TEST_F(SignatureFont, SpaceAddsAdvanceButNoContour) {
  const Outline space = outline_text(" ");
  EXPECT_TRUE(space.contours.empty());
  EXPECT_DOUBLE_EQ(space.advance, advance_of(U' '));
}

TEST_F(SignatureFont, CharactersWithoutGlyphAddNothing) {
  ASSERT_FALSE(font->glyph_index(U'\u4E2D'));
  const Outline with = outline_text(
      "a\u4E2D"
      "b");
  const Outline without = outline_text("ab");
  EXPECT_EQ(with.contours, without.contours);
  EXPECT_EQ(with.advance, without.advance);
}

TEST_F(SignatureFont, AtMost256Characters) {
  const Outline longest = outline_text(std::string(256, 'm'));
  EXPECT_FALSE(longest.contours.empty());
  // Summing 256 advances gathers more rounding than one multiplication, so the tolerance is wider
  // than for five glyphs.
  EXPECT_NEAR(longest.advance, 256 * advance_of(U'm'), 1e-9);
  const Outline too_long = outline_text(std::string(257, 'm'));
  EXPECT_TRUE(too_long.contours.empty());
  EXPECT_EQ(too_long.advance, 0);
  EXPECT_EQ(too_long.ascent, 0);
  // Characters, not bytes: 256 two-byte characters still draw.
  std::string accented;
  // This makes 512 bytes, which a limit counted in bytes would refuse.
  for (int i = 0; i < 256; ++i) accented += "\xC3\xA9";
  EXPECT_FALSE(outline_text(accented).contours.empty());
}

TEST(OutlineBounds, EmptyOutlineAndNaNPoints) {
  EXPECT_EQ(empty_outline().bounds(), (Box{0, 0, 0, 0}));
  Outline o;
  o.advance = 1;
  o.ascent = 0.8;
  o.descent = -0.2;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN drops just its own coordinate: {nan, 2} still raises the top to 2 and {0.5, nan} still
  // counts in x, where the advance of 1 reaches further.
  o.contours = {{{-0.5, 0}, {nan, 2}, {0.5, nan}}};
  EXPECT_EQ(o.bounds(), (Box{-0.5, -0.2, 1, 2}));
}

}  // namespace
}  // namespace vl::fonts::script
