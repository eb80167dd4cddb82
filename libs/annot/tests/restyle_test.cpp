// Restyling comments, filling shapes, author, subject and icon, resizing by
// kind and turning picture stamps.
#include <gtest/gtest.h>

#include <limits>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::annotation_at;
using test::document_of;
using test::object_of;

// The restyle, fill, note and resize calls below pass this one stamp, so the date they write is
// known in advance: M becomes (D:20260105150700Z).
const EditStamp& kStamp = test::kDated;
// NaN compares false with everything, so a check written as "below 0 or above 1" would let it
// through; the rows that use it prove that it is refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Page 3 with one comment of each shape the edits treat differently.
cos::Document comments() {
  // The tests address a comment by its place in Annots, which is its object number minus 4: index
  // 0 is the square, 4 the polygon, 8 the widget. The order of the Annots array therefore matters
  // as much as the objects. The polygon's F of 128 is the Locked flag. Object 13 is the normal
  // appearance of both the highlight and the stamp.
  return document_of({
      {1, "<< /Type /Pages /Kids [3 0 R] >>"},
      {3, "<< /Type /Page /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R] >>"},
      {4, "<< /Subtype /Square /Rect [0 0 50 50] /C [1 0 0] /CA 0.5 /Border [0 0 2] /BS << /W 2 /S /D /D [4] >> >>"},
      {5, "<< /Subtype /FreeText /Rect [0 0 100 50] /C [1 1 1] /DA (/TiRo 10 Tf 0 0 0 rg) /Contents (hi) >>"},
      {6, "<< /Subtype /Line /Rect [0 0 100 0] /L [0 0 100 0] /C [1 0 0] >>"},
      {7, "<< /Subtype /FreeText /Rect [0 0 100 50] /CL [0 0 1 1 2 2] /RD [0 0 0 0] /DA (1 0 0 rg) >>"},
      {8, "<< /Subtype /Polygon /Rect [0 0 50 50] /Vertices [0 0 50 0 0 50] /C [1 0 0] /IC [0 0 1] /F 128 >>"},
      {9,
       "<< /Subtype /Highlight /Rect [0 0 20 10] /QuadPoints [0 10 20 10 0 0 20 0] /C [1 1 0] /AP << /N 13 0 R >> "
       ">>"},
      {10, "<< /Subtype /Text /Rect [0 0 20 20] /C [1 1 0] >>"},
      {11, "<< /Subtype /Stamp /Rect [0 0 50 50] /VLPicture 14 0 R /VLPictureImage true /AP << /N 13 0 R >> >>"},
      {12, "<< /Subtype /Widget /Rect [0 0 50 50] >>"},
      {13, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Matrix [1 0 0 1 0 0] /Length 0 >>\nstream\n\nendstream"},
      {14, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>"},
  });
}

// The steps run on one document and build on each other, so their order counts. The later calls
// see what the earlier ones wrote, and the refusals at the end run against comments that have
// already been restyled.
TEST(Restyle, EntriesWrittenAndDrawnAnew) {
  cos::Document doc = comments();
  StyleChange change;
  change.colour = Rgb{0, 0, 1};
  change.opacity = 1.7;  // clamped to 1: CA removed
  change.width = -3;
  ASSERT_TRUE(restyle(doc, 0, 0, change, kStamp).ok());
  const cos::Dictionary square = annotation_at(doc, 0, 0);
  EXPECT_EQ(*square.get(names::kC), object_of("[0.0 0.0 1.0]"));
  EXPECT_FALSE(square.contains_key(names::kCA));
  // The width of -3 is raised to 0 and replaces only W, so the dash style and its array survive.
  // Border carried a second width of 2 and is dropped, which leaves BS as the one place that
  // states it.
  EXPECT_EQ(*square.get(names::kBS), object_of("<< /W 0.0 /S /D /D [4] >>"));  // other entries kept
  EXPECT_FALSE(square.contains_key(names::kBorder));
  EXPECT_EQ(*square.get(names::kM), object_of("(D:20260105150700Z)"));
  // The fields stand in the order colour, opacity, width, line endings, and an empty one asks for
  // no change. This call puts back the CA that the first one removed, since 0.4 is below 1.
  ASSERT_TRUE(restyle(doc, 0, 0, StyleChange{std::nullopt, 0.4, std::nullopt, std::nullopt}, kStamp).ok());
  EXPECT_EQ(*annotation_at(doc, 0, 0).get(names::kCA), object_of("0.4"));

  // A text box's colour lives in its DA: Helv, the size kept; C untouched.
  ASSERT_TRUE(restyle(doc, 0, 1, StyleChange{Rgb{1, 0, 0}, std::nullopt, std::nullopt, std::nullopt}, kStamp).ok());
  const cos::Dictionary text_box = annotation_at(doc, 0, 1);
  // The old font TiRo and the black 0 0 0 rg are both replaced, and only the size of 10 is carried
  // over. The colour comes first in the new string, then the font.
  EXPECT_EQ(*text_box.get(names::kDA), object_of("(1 0 0 rg /Helv 10 Tf)"));
  EXPECT_EQ(*text_box.get(names::kC), object_of("[1 1 1]"));
  // The fixture has no RC on this comment, so the one found here was written by the restyle. Red
  // 1, green 0 and blue 0 appear there as the hex pairs FF, 00 and 00.
  EXPECT_NE(text_box.get(names::kRC)->as_string()->to_text().find("color:#FF0000"), std::string::npos);
  const auto callout = restyle(doc, 0, 3, StyleChange{Rgb{0, 1, 0}, std::nullopt, std::nullopt, std::nullopt}, kStamp);
  ASSERT_TRUE(callout.ok()) << callout.error().fmt();
  EXPECT_EQ(*annotation_at(doc, 0, 3).get(names::kDA), object_of("(0 1 0 rg /Helv 12 Tf)"));  // no size: 12

  // Line endings: two for a line (its Rect grows to fit), one for a callout.
  StyleChange arrow;
  arrow.line_endings = std::vector<LineEnding>{LineEnding::None, LineEnding::OpenArrow};
  ASSERT_TRUE(restyle(doc, 0, 2, arrow, kStamp).ok());
  EXPECT_EQ(*annotation_at(doc, 0, 2).get(names::kLE), object_of("[/None /OpenArrow]"));
  // The fixture's Rect is [0 0 100 0], with no height at all. It grows by 10.5 on all four sides,
  // also at the start where the ending is None, so that the arrowhead is not cut off.
  EXPECT_EQ(*annotation_at(doc, 0, 2).get(names::kRect), object_of("[-10.5 -10.5 110.5 10.5]"));
  StyleChange one;
  one.line_endings = std::vector<LineEnding>{LineEnding::Square};
  ASSERT_TRUE(restyle(doc, 0, 3, one, kStamp).ok());
  EXPECT_EQ(*annotation_at(doc, 0, 3).get(names::kLE), object_of("/Square"));

  // The indices are places in Annots, and the line ending rows reuse the changes that succeeded
  // above on the other kind of comment. An opacity of 1.7 and a width of -3 are clamped, while a
  // colour of 1e7 or a NaN width is refused outright.
  const struct {
    const char* why;
    std::uint64_t index;
    StyleChange change;
    const char* error;
  } refusals[] = {
      {"one ending for a line", 2, one, "this comment has no line endings to change"},
      {"two for a callout", 3, arrow, "this comment has no line endings to change"},
      {"any for a rectangle", 0, one, "this comment has no line endings to change"},
      {"a colour of 10,000,000", 0, StyleChange{Rgb{1e7, 0, 0}, {}, {}, {}}, "invalid style"},
      {"a NaN width", 0, StyleChange{{}, {}, kNaN, {}}, "invalid style"},
      {"locked", 4, StyleChange{Rgb{0, 0, 0}, {}, {}, {}}, "the comment is locked"},
      {"not drawn here", 8, StyleChange{Rgb{0, 0, 0}, {}, {}, {}},
       "Widget comments can't be restyled yet (their appearance can't be regenerated)"},
  };
  for (const auto& row : refusals) {
    SCOPED_TRACE(row.why);
    // This is a copy, not a view into the document, so the comparison after the call shows that a
    // refusal leaves the whole dictionary alone, including its date M.
    const cos::Dictionary before = annotation_at(doc, 0, row.index);
    EXPECT_EQ(restyle(doc, 0, row.index, row.change, kStamp).error().fmt(), row.error);
    EXPECT_EQ(annotation_at(doc, 0, row.index), before);
  }
}

// A colour is written to IC and an empty optional removes the entry again. The line at index 2 is
// refused for its kind. The polygon at index 4 is a kind that can be filled and does have an IC,
// so its refusal comes from the lock alone, which also covers clearing.
TEST(SetFillColour, OnlyShapesWithValidColours) {
  cos::Document doc = comments();
  ASSERT_TRUE(set_fill_colour(doc, 0, 0, Rgb{0, 1, 0}, kStamp).ok());
  EXPECT_EQ(*annotation_at(doc, 0, 0).get(names::kIC), object_of("[0.0 1.0 0.0]"));
  ASSERT_TRUE(set_fill_colour(doc, 0, 0, std::nullopt, kStamp).ok());
  EXPECT_FALSE(annotation_at(doc, 0, 0).contains_key(names::kIC));
  EXPECT_EQ(set_fill_colour(doc, 0, 2, Rgb{0, 1, 0}, kStamp).error().fmt(),
            "only rectangles, ovals and polygons can be filled");
  EXPECT_EQ(set_fill_colour(doc, 0, 0, Rgb{kNaN, 1, 0}, kStamp).error().fmt(), "invalid fill colour");
  EXPECT_EQ(set_fill_colour(doc, 0, 4, std::nullopt, kStamp).error().fmt(), "the comment is locked");
}

// An empty optional leaves an entry alone, while an empty string is a value and gets written.
// Changing the author or subject must not touch the appearance, but changing the icon must produce
// one.
TEST(SetNoteProperties, AuthorSubjectAndIcon) {
  cos::Document doc = comments();
  // The highlight's AP is taken before the edit; it points at object 13, and a redraw would put
  // another entry in its place.
  const cos::Object before_ap = *annotation_at(doc, 0, 5).get(names::kAP);
  ASSERT_TRUE(set_note_properties(doc, 0, 5, NoteProperties{"Ann", "", std::nullopt}, kStamp).ok());
  const cos::Dictionary highlight = annotation_at(doc, 0, 5);
  EXPECT_EQ(*highlight.get(names::kT), object_of("(Ann)"));
  EXPECT_EQ(*highlight.get(names::kSubj), object_of("()"));  // empty, not removed
  EXPECT_EQ(*highlight.get(names::kAP), before_ap);          // not drawn anew
  EXPECT_EQ(set_note_properties(doc, 0, 5, NoteProperties{{}, {}, NoteIcon::Key}, kStamp).error().fmt(),
            "only sticky notes have an icon");
  ASSERT_TRUE(set_note_properties(doc, 0, 6, NoteProperties{{}, {}, NoteIcon::Key}, kStamp).ok());
  EXPECT_EQ(*annotation_at(doc, 0, 6).get(names::kName), object_of("/Key"));
  // The fixture's note has no AP, so finding one here shows that the icon change drew it.
  EXPECT_TRUE(annotation_at(doc, 0, 6).contains_key(names::kAP));
}

// The first rectangle gives its corners in reverse, (60, 70) then (10, 20), and is stored with the
// lower left corner first. The second runs from y 20 to y 20, so it has no height and is refused.
// A sticky note is refused for its kind, and the polygon for its lock.
TEST(Resize, RuleByKind) {
  cos::Document doc = comments();
  ASSERT_TRUE(resize(doc, 0, 7, {60, 70, 10, 20}, kStamp).ok());  // a stamp: normalised, appearance kept
  EXPECT_EQ(*annotation_at(doc, 0, 7).get(names::kRect), object_of("[10.0 20.0 60.0 70.0]"));
  EXPECT_EQ(*annotation_at(doc, 0, 7).get(names::kAP), object_of("<< /N 13 0 R >>"));
  EXPECT_EQ(resize(doc, 0, 7, {10, 20, 60, 20}, kStamp).error().fmt(), "invalid rectangle (too small)");
  ASSERT_TRUE(resize(doc, 0, 0, {0, 0, 80, 80}, kStamp).ok());
  EXPECT_EQ(*annotation_at(doc, 0, 0).get(names::kRect), object_of("[0.0 0.0 80.0 80.0]"));
  EXPECT_EQ(resize(doc, 0, 6, {0, 0, 80, 80}, kStamp).error().fmt(), "Text comments can't be resized");
  EXPECT_EQ(resize(doc, 0, 4, {0, 0, 80, 80}, kStamp).error().fmt(), "the comment is locked");
}

// Quarter turns are written into the Matrix of object 13, the form that the stamp's AP names as
// its normal appearance; the annotation itself is not where the turn is checked.
TEST(OrientImageStamp, MatrixOfTheNormalAppearance) {
  cos::Document doc = comments();
  const std::size_t changes = doc.changes().size();
  // A full circle and an angle that is no quarter turn both count as nothing to do. Page 5 and
  // comment 99 don't exist, so success here proves that the angle is judged before the lookup.
  for (const std::uint32_t nothing : {0u, 45u, 360u}) {
    EXPECT_TRUE(orient_image_stamp(doc, 5, 99, nothing).ok());  // no look at the document
  }
  EXPECT_EQ(doc.changes().size(), changes);
  const auto turned = orient_image_stamp(doc, 0, 7, 90);
  ASSERT_TRUE(turned.ok()) << turned.error().fmt();
  // Were turns added up, two calls with 90 would give the half turn [-1 0 0 -1 0 0], and the 270
  // that follows would not give its own matrix either. The expected [0 1 -1 0 0 0] sends the point
  // (1, 0) to (0, 1), one quarter turn counterclockwise.
  ASSERT_TRUE(orient_image_stamp(doc, 0, 7, 90).ok());  // replaced, not combined
  EXPECT_EQ(*doc.object(13)->as_stream()->dict.get(names::kMatrix), object_of("[0.0 1.0 -1.0 0.0 0.0 0.0]"));
  ASSERT_TRUE(orient_image_stamp(doc, 0, 7, 270).ok());
  EXPECT_EQ(*doc.object(13)->as_stream()->dict.get(names::kMatrix), object_of("[0.0 -1.0 1.0 0.0 0.0 0.0]"));
  EXPECT_EQ(orient_image_stamp(doc, 0, 0, 180).error().fmt(), "only an image stamp can be oriented");
}

}  // namespace
}  // namespace vl::annot
