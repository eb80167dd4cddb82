// Sticky notes, attachments and stamps: icons, outlines, pictures,
// fill-and-sign marks and the labelled stamps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annot/appearance.hpp"
#include "appearance/stamp.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot::appearance {
namespace {

namespace names = cos::names;
using test::appearance_content;
using test::content_of;
using test::dict_of;

// Takes an array that holds nothing but numbers and returns them as doubles, so that a Matrix can
// be compared with a plain list from a table row.
std::vector<double> numbers_of(const cos::Object* value) {
  std::vector<double> numbers;
  for (const cos::Object& e : *value->as_array()) numbers.push_back(*e.as_f64());
  return numbers;
}

// The page is the fallback shape, and only the name Comment selects the balloon. Without C the
// fill is 1 0.82 0; the balloon case sets C to green to show that the fill follows it while the
// dark outline stays.
TEST(NoteIcon, PageOrBalloonInTheNoteColour) {
  const std::optional<std::string> note = appearance_content("<< /Subtype /Text /Rect [0 0 30 30] >>");
  ASSERT_TRUE(note.has_value());
  EXPECT_TRUE(note->starts_with("1 0.82 0 rg\n0.25 0.25 0.25 RG 0.8 w 1 j 1 J\n3 19 m 13 19 l 17 15 l")) << *note;
  // In a PDF name #20 stands for a space, so the fourth entry is "Comment" with a blank after it
  // and doesn't match. The last one is a string instead of a name. Both must therefore fall back
  // to the page.
  const char* pages[] = {"/Note", "/Help", "/Key", "/Comment#20", "(Comment)"};
  for (const char* name : pages) {
    SCOPED_TRACE(name);
    EXPECT_EQ(appearance_content(std::string("<< /Subtype /Text /Rect [0 0 30 30] /Name ") + name + " >>"), note);
  }
  const std::optional<std::string> balloon =
      appearance_content("<< /Subtype /Text /Rect [0 0 30 30] /Name /Comment /C [0 1 0] >>");
  ASSERT_TRUE(balloon.has_value());
  EXPECT_TRUE(balloon->starts_with("0 1 0 rg\n0.25 0.25 0.25 RG 0.8 w 1 j 1 J\n3 18.5 m 17 18.5 l")) << *balloon;
}

// The paths use the icon's own coordinates, not those of Rect: the pin starts at 10 2, which lies
// outside a Rect of 9 by 9. A missing or unknown name gives the push pin.
TEST(AttachmentIcon, ByName) {
  const struct {
    const char* name;
    const char* path_start;
  } rows[] = {
      {"", "10 2 m 10 9 l S\n"},  // no Name: push pin
      {"/Name /PushPin", "10 2 m 10 9 l S\n"},
      {"/Name /Paperclip", "8 4 m 8 15 l"},
      {"/Name /Graph", "3 3 m 3 17 l"},
      {"/Name /Tag", "3 10 m 8 15 l"},
      {"/Name /Other", "10 2 m 10 9 l S\n"},  // unknown: push pin
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<std::string> c =
        appearance_content(std::string("<< /Subtype /FileAttachment /Rect [0 0 9 9] ") + row.name + " >>");
    ASSERT_TRUE(c.has_value());
    // A search that may only match at position 0 makes this a prefix test. None of the rows has a
    // C, so the colour is the default one.
    EXPECT_EQ(c->rfind("0 0.47 0.84 rg\n0 0.47 0.84 RG\n1.2 w 1 j 1 J\n", 0), 0u) << *c;
    EXPECT_NE(c->find(row.path_start), std::string::npos) << *c;
  }
}

TEST(Stamp, VectorOutlineFilledEvenOdd) {
  // Outline numbers are fractions of the Rect, here 100 wide and 50 high from (10, 10): the point
  // (0.5, 0.5) becomes 10 + 50 = 60 and 10 + 25 = 35. The 5 between the contours is no array and
  // is passed over. One f* at the end fills them together, so a contour inside another leaves a
  // hole.
  EXPECT_EQ(appearance_content("<< /Subtype /Stamp /Rect [10 10 110 60] "
                               "/VLOutline [[0 0 1 0 1 1] [0 0 /X 1 0] 5 [0.5 0.5 0.5]] >>"),
            "0 0 0 rg\n"
            "10 10 m\n110 10 l\n110 60 l\nh\n"  // three points: closed
            "10 10 m\n110 10 l\n"               // two points (a name skipped): open
            "60 35 m\n"                         // an odd last number ignored
            "f*\n");
}

// An image occupies a unit square in PDF, so it is scaled by the Rect's full width and height, 200
// and 100, and moved to (100, 100). The turn goes into the form's Matrix and never changes the
// content. Angles are reduced to one circle first: 450 acts as 90 and -90 as 270, while 45 writes
// no Matrix.
TEST(Stamp, PicturePlacementAndTurn) {
  const struct {
    const char* dict;
    const char* content;
    std::vector<double> matrix;  // empty: no Matrix
  } rows[] = {
      {"/VLPictureImage true /VLPictureRotate 450", "q 200 0 0 100 100 100 cm /Pic Do Q\n", {0, 1, -1, 0, 0, 0}},
      {"/VLPictureImage true /VLPictureRotate -90", "q 200 0 0 100 100 100 cm /Pic Do Q\n", {0, -1, 1, 0, 0, 0}},
      {"/VLPictureImage true /VLPictureRotate 180.0", "q 200 0 0 100 100 100 cm /Pic Do Q\n", {-1, 0, 0, -1, 0, 0}},
      {"/VLPictureImage true /VLPictureRotate 45", "q 200 0 0 100 100 100 cm /Pic Do Q\n", {}},
      // A sized form scales from its own size and never turns.
      {"/VLPictureSize [400 50] /VLPictureRotate 90", "q 0.5 0 0 2 100 100 cm /Pic Do Q\n", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    // Only the annotation's dictionary is passed in, so the picture 12 0 R is never looked up. It
    // needs no object behind it and turns up again as the reference named Pic. The sized row
    // divides the Rect by the size: 200 / 400 = 0.5 and 100 / 50 = 2.
    const std::optional<cos::Stream> form = build_appearance(
        dict_of(std::string("<< /Subtype /Stamp /Rect [100 100 300 200] /VLPicture 12 0 R ") + row.dict + " >>"));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(content_of(*form), row.content);
    const cos::Dictionary* xobjects = form->dict.get_dict(names::kResources)->get_dict(names::kXObject);
    ASSERT_NE(xobjects, nullptr);
    EXPECT_EQ(xobjects->get_reference(names::kPic), (cos::ObjectId{12, 0}));
    if (row.matrix.empty()) {
      EXPECT_EQ(form->dict.get(names::kMatrix), nullptr);
    } else {
      EXPECT_EQ(numbers_of(form->dict.get(names::kMatrix)), row.matrix);
    }
  }
  // A height of 0 has no scale, so no appearance is built. The next case has neither the image
  // marker nor a size, which leaves the picture's own measure unknown, and gives none either.
  EXPECT_EQ(appearance_content("<< /Subtype /Stamp /Rect [0 0 9 9] /VLPicture 12 0 R /VLPictureSize [100 0] >>"),
            std::nullopt);
  EXPECT_EQ(appearance_content("<< /Subtype /Stamp /Rect [0 0 9 9] /VLPicture 12 0 R >>"), std::nullopt);
}

// The marks scale with the Rect. In the first row the tick's points are 0.15, 0.4 and 0.88 of the
// width 20, giving 3, 8 and 17.6. The cross on 100 by 100 has a width of 12 by the same 0.12 rule.
// The line runs at half height, 20 of 40 or 0.15 of 0.3. Without C the marks are black.
TEST(Stamp, FillAndSignMarks) {
  const struct {
    const char* dict;
    const char* content;
  } rows[] = {
      // 20 by 10: width 0.12 × 10.
      {"/Rect [0 0 20 10] /Name /VLCheck", "0 0 0 RG\n1.2 w 1 J 1 j\n3 5 m 8 2 l 17.6 8.5 l S\n"},
      {"/Rect [0 0 100 100] /Name /VLCross /C [1 0 0]", "1 0 0 RG\n12 w 1 J\n18 18 m 82 82 l 18 82 m 82 18 l S\n"},
      {"/Rect [0 0 40 40] /Name /VLLine", "0 0 0 RG\n2 w 1 J\n0 20 m 40 20 l S\n"},         // 40 high: width 2
      {"/Rect [0 0 40 0.3] /Name /VLLine", "0 0 0 RG\n0.5 w 1 J\n0 0.15 m 40 0.15 l S\n"},  // 0.3 high: 0.5
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(appearance_content(std::string("<< /Subtype /Stamp ") + row.dict + " >>"), row.content);
  }
  const std::optional<std::string> dot = appearance_content("<< /Subtype /Stamp /Rect [0 0 10 10] /Name /VLDot >>");
  ASSERT_TRUE(dot.has_value());
  // The circle starts at its rightmost point, 3 from the centre (5, 5). Only the start and the end
  // are compared, so the curves between them are not pinned down here.
  EXPECT_TRUE(dot->starts_with("0 0 0 rg\n8 5 m\n") && dot->ends_with("h\nf\n")) << *dot;
}

// Both the VLStamp marker and an exactly known name are needed; Approve, one letter short, gives
// no appearance. An empty result means that nothing is drawn in place of what the stamp already
// has.
TEST(Stamp, ProgramStampsOnlyWithTheirMarker) {
  // A standard name written by another program keeps its own look.
  EXPECT_EQ(appearance_content("<< /Subtype /Stamp /Rect [0 0 100 30] /Name /Approved >>"), std::nullopt);
  EXPECT_EQ(appearance_content("<< /Subtype /Stamp /Rect [0 0 100 30] /VLStamp true >>"), std::nullopt);
  EXPECT_EQ(appearance_content("<< /Subtype /Stamp /Rect [0 0 100 30] /VLStamp true /Name /Approve >>"), std::nullopt);
  const std::optional<std::string> approved =
      appearance_content("<< /Subtype /Stamp /Rect [0 0 100 30] /VLStamp true /Name /Approved >>");
  ASSERT_TRUE(approved.has_value());
  // The default green, in a pale tint for the fill.
  EXPECT_TRUE(approved->starts_with("0.896 0.946 0.896 rg\n0.13 0.55 0.13 RG\n2.1 w\n")) << *approved;
  EXPECT_NE(approved->find("(APPROVED) Tj"), std::string::npos);
  // C replaces the default colour in both places. The tint keeps 0.12 of the distance from white:
  // for red, green and blue are 1 - 0.12 × 1 = 0.88, and the default's 0.13 gives 1 - 0.12 × 0.87
  // = 0.896.
  const std::optional<std::string> red =
      appearance_content("<< /Subtype /Stamp /Rect [0 0 100 30] /VLStamp true /Name /Approved /C [1 0 0] >>");
  EXPECT_TRUE(red->starts_with("1 0.88 0.88 rg\n1 0 0 RG\n")) << *red;
}

// The outline is a tag with its point at the left, at half the height: 1.55 15. The other edges
// lie 1.55 inside the box, so the top is at 30 - 1.55 = 28.45. The fill and the stroke share one
// colour and the label is white.
TEST(StampAppearance, SigningTagGeometry) {
  // 100 by 30, signing group, no by-line, opaque: width 2.1, inset 1.55,
  // label size 15.6 before fitting, text band from x0 + 13.5 to x1 − 4.2.
  const cos::Stream form =
      stamp_appearance({0, 0, 100, 30}, StampKind::SignHere, {0.85, 0.35, 0.05}, std::nullopt, 1, {});
  const std::string c = content_of(form);
  EXPECT_TRUE(
      c.starts_with("0.85 0.35 0.05 rg\n0.85 0.35 0.05 RG\n2.1 w 1 j\n"
                    "1.55 15 m 13.5 28.45 l 98.45 28.45 l 98.45 1.55 l 13.5 1.55 l h B\n"
                    "BT\n1 1 1 rg\n/HelvB "))
      << c;
  // "SIGN HERE" at 15.6 needs 1.12 × 82.368 = 92.252; the band is
  // 95.8 − 13.5 − 4 = 78.3, so the size becomes 15.6 × 78.3 / 92.252, and
  // the label is centred in the band with 2 to spare on each side.
  EXPECT_NE(c.find("/HelvB 13.241 Tf\n1 0 0 1 15.5 10.233 Tm (SIGN HERE) Tj\nET\n"), std::string::npos) << c;
  // Both fonts are listed although no by-line was given and the content uses only HelvB.
  const cos::Dictionary* fonts = form.dict.get_dict(names::kResources)->get_dict(names::kFont);
  ASSERT_NE(fonts, nullptr);
  EXPECT_TRUE(fonts->get_dict(names::kHelvB)->get(names::kBaseFont)->is_name("Helvetica-Bold"));
  EXPECT_TRUE(fonts->get_dict(names::kHelv)->get(names::kBaseFont)->is_name("Helvetica"));
}

TEST(StampAppearance, WidthsRadiusOpacityAndByLine) {
  // Fixes the kind and colour, so that each check below varies only the box, the opacity or the
  // by-line.
  const auto content = [](cos::Rect box, double opacity, std::optional<std::string> by_line = std::nullopt) {
    return content_of(stamp_appearance(box, StampKind::Draft, {0.1, 0.3, 0.7}, by_line, opacity, {}));
  };
  // 10 high: 0.7 is raised to 1; 50 high: 3.5 lowered to 3, corner radius 8.
  EXPECT_NE(content({0, 0, 200, 10}, 1).find("\n1 w\n"), std::string::npos);
  // With a width of 3 the frame lies 2 inside the box and its right edge is at 198. The corner
  // starts 8 before it, at 190, and the curve's first control point is 190 + 0.5523 × 8 = 194.418,
  // the usual approximation of a quarter circle.
  const std::string tall = content({0, 0, 200, 50}, 1);
  EXPECT_NE(tall.find("\n3 w\n10 2 m 190 2 l 194.418 2 198 5.582 198 10 c"), std::string::npos) << tall;
  // Exactly 1 writes no graphics state; 0.99 does.
  EXPECT_FALSE(content({0, 0, 200, 30}, 1).starts_with("/GS0 gs\n"));
  EXPECT_TRUE(content({0, 0, 200, 30}, 0.99).starts_with("/GS0 gs\n"));
  // A by-line in Helvetica under the label, in the same text object.
  const std::string dated = content({0, 0, 200, 42}, 1, "by Ann, 1 May");
  EXPECT_NE(dated.find("(DRAFT) Tj\n/Helv 9.24 Tf\n1 0 0 1 "), std::string::npos) << dated;
  EXPECT_NE(dated.find(" 7.56 Tm (by Ann, 1 May) Tj\nET\n"), std::string::npos) << dated;
}

// For the signing tag of width 12 the band would start at 13.5 and end at 12 - 4.2 = 7.8, so it is
// negative. The by-line is dropped together with the label, and with no text left the form has no
// Font resources.
TEST(StampAppearance, NoTextWhenNarrowerThanItsFrame) {
  // The band left for text is not positive: no label (and no size of zero
  // or below), but the frame is still drawn.
  for (const cos::Rect box : {cos::Rect{0, 0, 12, 30}, cos::Rect{0, 0, 8.4, 30}}) {
    for (const StampKind kind : {StampKind::SignHere, StampKind::Draft}) {
      SCOPED_TRACE(kind.name());
      const cos::Stream form = stamp_appearance(box, kind, kind.default_color(), std::string("by"), 1, {});
      const std::string c = content_of(form);
      EXPECT_EQ(c.find("BT"), std::string::npos) << c;
      EXPECT_TRUE(c.ends_with("h B\n")) << c;
      EXPECT_EQ(form.dict.get_dict(names::kResources)->get(names::kFont), nullptr);
    }
  }
}

}  // namespace
}  // namespace vl::annot::appearance
