/*
 * Tests the path from drawing commands to flattened contours. OutlinePen is driven by hand first,
 * with small numbers that can be followed on paper. Then glyph_outline() runs on DejaVu Sans and
 * its box and advance are held against HarfBuzz's reading of the same bytes. The rest covers
 * characters, glyph ids and files that give no outline.
 */
#include "fonts/outline.hpp"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>

#include "outline_pen.hpp"

namespace vl::fonts::script {
namespace {

// Points are scaled, then shifted: x becomes 10 + 0.5 * x. The move gives one point and each curve
// eight, 17 in all. The quadratic's midpoint is (2, 2), stored as (11, 1); the cubic's is (6,
// 1.5), stored as (13, 0.75).
TEST(OutlinePen, TransformsAndFlattensCurvesIntoEightSegments) {
  OutlinePen pen(0.5);
  pen.set_x_offset(10);
  pen.move_to(0, 0);
  pen.quad_to(2, 4, 4, 0);
  pen.cubic_to(4, 2, 8, 2, 8, 0);
  pen.close();
  ASSERT_EQ(pen.contours().size(), 1u);
  const Contour& c = pen.contours()[0];
  ASSERT_EQ(c.size(), 17u);
  EXPECT_EQ(c[0], (Point{10, 0}));
  EXPECT_EQ(c[4], (Point{11, 1}));  // quadratic midpoint: t = 1/2
  EXPECT_EQ(c[8], (Point{12, 0}));
  EXPECT_EQ(c[12], (Point{13, 0.75}));  // cubic midpoint
  EXPECT_EQ(c[16], (Point{14, 0}));
}

// The implied start is not stored as a point, so index 3 is t = 4/8, where y is 0.5 * 8 = 4. With
// the start stored it would be t = 3/8 and y = 3.75.
TEST(OutlinePen, CurveFromAnEmptyContourStartsAtTheOffset) {
  OutlinePen pen(1);
  pen.set_x_offset(3);
  pen.quad_to(0, 8, 0, 0);  // from (3, 0) over (3, 8) to (3, 0)
  pen.finish_contour();
  ASSERT_EQ(pen.contours().size(), 1u);
  EXPECT_EQ(pen.contours()[0][3], (Point{3, 4}));
}

TEST(OutlinePen, ShortContoursAreDropped) {
  OutlinePen pen(1);
  pen.move_to(0, 0);
  pen.line_to(1, 1);
  pen.move_to(5, 5);  // finishes the two-point contour
  pen.line_to(6, 5);
  pen.line_to(6, 6);
  pen.finish_contour();
  ASSERT_EQ(pen.contours().size(), 1u);
  EXPECT_EQ(pen.contours()[0].front(), (Point{5, 5}));
}

// The move and four lines fill the limit of five exactly, which is no overflow yet. The sixth
// point sets the flag and is left out of the contour.
TEST(OutlinePen, PointsPastTheLimitOverflow) {
  OutlinePen pen(1, 5);
  pen.move_to(0, 0);
  for (int i = 1; i <= 4; ++i) pen.line_to(i, i);
  EXPECT_FALSE(pen.overflow());
  pen.line_to(9, 9);
  EXPECT_TRUE(pen.overflow());
  pen.finish_contour();
  EXPECT_EQ(pen.contours()[0].size(), 5u);
}

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class DejaVuOutline : public testing::Test {
 protected:
  Face face{"DejaVu Sans", "Book", {"Latn"}, kDejaVu};
};

// The bounding box of the flattened outline matches the glyph extents that
// the shaping library reads from the font (extremes are on-curve points).
TEST_F(DejaVuOutline, BoxMatchesTheFontsGlyphExtents) {
  const base::ByteSpan data = face.data();
  ASSERT_FALSE(data.empty());
  // The blob refers to the face's bytes without copying them, so they must stay in place until it
  // is destroyed.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hb_face = hb_face_create(blob, 0);
  // A new HarfBuzz font is scaled to the units per em, so its numbers are font units and dividing
  // by upem gives em.
  hb_font_t* font = hb_font_create(hb_face);
  const double upem = hb_face_get_upem(hb_face);
  for (char32_t ch : {U'A', U'o', U'g', U'@', U'\u00C5'}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(ch));
    auto outline = glyph_outline(face, ch);
    ASSERT_TRUE(outline.ok());
    hb_codepoint_t glyph = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(font, ch, &glyph));
    hb_glyph_extents_t ext{};
    ASSERT_TRUE(hb_font_get_glyph_extents(font, glyph, &ext));
    EXPECT_NEAR(outline->min.x, ext.x_bearing / upem, 1e-3);
    EXPECT_NEAR(outline->max.y, ext.y_bearing / upem, 1e-3);
    EXPECT_NEAR(outline->max.x, (ext.x_bearing + ext.width) / upem, 1e-3);
    // HarfBuzz measures height downwards from the top edge as a negative number: a bearing of 1500
    // and a height of -1500 put the bottom at 0.
    EXPECT_NEAR(outline->min.y, (ext.y_bearing + ext.height) / upem, 1e-3);
    EXPECT_NEAR(outline->advance, hb_font_get_glyph_h_advance(font, glyph) / upem, 1e-12);
    for (const Contour& c : outline->contours) EXPECT_GE(c.size(), 3u);
  }
  hb_font_destroy(font);
  hb_face_destroy(hb_face);
  hb_blob_destroy(blob);
}

TEST_F(DejaVuOutline, GlyphsThatCannotBeDrawn) {
  // A combining mark has no advance; DejaVu Sans has no CJK.
  EXPECT_EQ(glyph_outline(face, U'\u0301').error(), OutlineError::NoGlyph);
  EXPECT_EQ(glyph_outline(face, U'\u4E2D').error(), OutlineError::NoGlyph);
  // A Face can be made for a file that does not exist; the failure shows when a glyph is asked
  // for.
  const Face missing{"None", "Regular", {}, "/nonexistent/font.ttf"};
  EXPECT_EQ(glyph_outline(missing, U'A').error(), OutlineError::NoGlyph);
}

TEST_F(DejaVuOutline, GlyphWithoutOutlineIsNoGlyphByIdAndBlankByCharacter) {
  auto font = ParsedFont::parse(face.data());
  ASSERT_TRUE(font);
  const auto space = font->glyph_index(U' ');
  ASSERT_TRUE(space);
  EXPECT_FALSE(font->has_outline(*space));
  EXPECT_EQ(glyph_outline_by_id(*font, *space, 0.3).error(), OutlineError::NoGlyph);
  // By character it is a blank over the face's advance.
  const auto blank = glyph_outline(face, U' ');
  ASSERT_TRUE(blank.ok());
  EXPECT_TRUE(blank->contours.empty());
  EXPECT_GT(blank->advance, 0);
  // The blank's box still spans the advance, so it has a width without any points.
  EXPECT_EQ(blank->max.x, blank->advance);
  // Ids run from 0 to glyph_count() - 1, so this is the first one out of range.
  EXPECT_EQ(glyph_outline_by_id(*font, font->glyph_count(), 0.3).error(), OutlineError::NoGlyph);
}

TEST(ParsedFont, RejectsWhatIsNotAFont) {
  EXPECT_FALSE(ParsedFont::parse(base::as_bytes("not a font at all")).has_value());
  EXPECT_FALSE(ParsedFont::parse(base::ByteSpan{}).has_value());
}

}  // namespace
}  // namespace vl::fonts::script
