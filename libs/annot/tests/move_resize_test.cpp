// Moving and resizing comments, fitting lines to their endings, and text
// edits that re-fit text boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::annotation_at;
using test::dict_at;
using test::dict_of;
using test::document_of;
using test::object_of;

const EditStamp& kStamp = test::kDated;

cos::Document page_with(std::vector<std::pair<std::uint32_t, std::string>> objects, const char* annots) {
  objects.push_back({1, "<< /Type /Pages /Kids [3 0 R] >>"});
  objects.push_back({3, std::string("<< /Type /Page /MediaBox [0 0 600 800] /Annots ") + annots + " >>"});
  return document_of(objects);
}

TEST(MoveAnnotation, EveryCoordinateEntryDirectOrHeldByReference) {
  cos::Document doc =
      page_with({{4, "<< /Subtype /Highlight /Rect 10 0 R /QuadPoints [0 10 20 10 0 0 20 0] /Popup 5 0 R >>"},
                 {5, "<< /Subtype /Popup /Rect [100 100 300 200] /M (old) >>"},
                 {6, "<< /Subtype /Line /Rect [0 0 50 50] /L [0 0 50 50 /X] >>"},
                 {7, "<< /Subtype /FreeText /Rect [0 0 50 50] /CL [1 2 3 4 5 6] >>"},
                 {8, "<< /Subtype /Ink /Rect [0 0 50 50] /InkList [11 0 R [1 1 2 2]] >>"},
                 {9, "<< /Subtype /Polygon /Rect [0 0 50 50] /Vertices 12 0 R /F 128 >>"},
                 {10, "[0 0 20 10]"},
                 {11, "[5 5 6 6]"},
                 {12, "[0 0 10 0 0 10]"}},
                "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R]");
  const struct {
    std::uint64_t index;
    std::vector<std::pair<const char*, const char*>> moved;
  } rows[] = {
      // Rect held by reference is followed and written into the comment.
      {0, {{"Rect", "[10.0 -5.0 30.0 5.0]"}, {"QuadPoints", "[10.0 5.0 30.0 5.0 10.0 -5.0 30.0 -5.0]"}}},
      {2, {{"L", "[10.0 -5.0 60.0 45.0 /X]"}}},  // four numbers; the name copied
      {3, {{"CL", "[11.0 -3.0 13.0 -1.0 15.0 1.0]"}}},
      {4, {{"InkList", "[[15.0 0.0 16.0 1.0] [11.0 -4.0 12.0 -3.0]]"}}},  // a stroke held by reference too
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    ASSERT_TRUE(move_annotation(doc, 0, row.index, 10, -5, kStamp).ok());
    const cos::Dictionary moved = annotation_at(doc, 0, row.index);
    for (const auto& [key, value] : row.moved) EXPECT_EQ(*moved.get(key), object_of(value)) << key;
    EXPECT_EQ(*moved.get(names::kM), object_of("(D:20260105150700Z)"));
  }
  // The arrays other objects may share stay where they were.
  EXPECT_EQ(*doc.object(10), object_of("[0 0 20 10]"));
  EXPECT_EQ(*doc.object(11), object_of("[5 5 6 6]"));
  // The pop-up moved with its note, without a date.
  EXPECT_EQ(*dict_at(doc, 5).get(names::kRect), object_of("[110.0 95.0 310.0 195.0]"));
  EXPECT_EQ(*dict_at(doc, 5).get(names::kM), object_of("(old)"));

  EXPECT_EQ(move_annotation(doc, 0, 5, 1, 1, kStamp).error().fmt(), "the comment is locked");
  EXPECT_EQ(*dict_at(doc, 9).get(names::kVertices), object_of("12 0 R"));
  for (const double bad : {std::numeric_limits<double>::infinity(), 1e7}) {
    EXPECT_EQ(move_annotation(doc, 7, 9, bad, 0, kStamp).error().fmt(), "invalid offset");  // before the address
  }
}

TEST(ResizeDrawing, MarginsKeptAndPointsMapped) {
  cos::Document doc = page_with({{4, "<< /Subtype /Ink /Rect [7 7 23 13] /InkList [[10 10 20 10]] /C [0 0 1] >>"},
                                 {5, "<< /Subtype /Ink /Rect [0 0 9 9] /InkList [[4 4]] /C [0 0 1] >>"},
                                 {6, "<< /Subtype /Ink /Rect [0 0 9 9] /InkList [[] /X] >>"}},
                                "[4 0 R 5 0 R 6 0 R]");
  // A margin of 3 on each side (the strokes are flat: their height maps to
  // the middle).
  ASSERT_TRUE(resize_drawing(doc, {4, 0}, {100, 100, 200, 120}, kStamp).ok());
  const cos::Dictionary wide = dict_at(doc, 4);
  EXPECT_EQ(*wide.get(names::kInkList), object_of("[[103.0 110.0 197.0 110.0]]"));
  EXPECT_EQ(*wide.get(names::kRect), object_of("[100.0 100.0 200.0 120.0]"));
  EXPECT_NE(wide.get_dict(names::kAP), nullptr);
  const auto single = resize_drawing(doc, {5, 0}, {0, 0, 20, 20}, kStamp);
  ASSERT_TRUE(single.ok()) << single.error().fmt();
  // One point: the centre of the inner box (margins 4, 4, 5, 5).
  EXPECT_EQ(*dict_at(doc, 5).get(names::kInkList), object_of("[[9.5 9.5]]"));
  EXPECT_EQ(resize_drawing(doc, {4, 0}, {0, 0, 5, 5}, kStamp).error().fmt(), "invalid rectangle (too small)");
  EXPECT_EQ(resize_drawing(doc, {6, 0}, {0, 0, 50, 50}, kStamp).error().fmt(), "the drawing has no strokes");
}

TEST(ResizeBox, FramesAndCalloutLines) {
  cos::Document doc = page_with(
      {{4, "<< /Subtype /Square /Rect [0 0 10 10] /RD [1 1 1 1] /C [1 0 0] >>"},
       {5,
        "<< /Subtype /FreeText /Rect [0 0 300 200] /CL [250 180 200 150 150 100] /RD [0 0 0 0] /DA (0 0 0 rg /Helv "
        "12 Tf) /Contents (x) >>"}},
      "[4 0 R 5 0 R]");
  ASSERT_TRUE(resize_box(doc, {4, 0}, {50, 60, 20, 30}, kStamp).ok());
  EXPECT_EQ(*dict_at(doc, 4).get(names::kRect), object_of("[20.0 30.0 50.0 60.0]"));
  EXPECT_FALSE(dict_at(doc, 4).contains_key(names::kRD));
  // The knee (200, 150) is right of the new box: the line ends at the
  // middle of its right side; tip and knee stay.
  ASSERT_TRUE(resize_box(doc, {5, 0}, {10, 10, 110, 60}, kStamp).ok());
  const cos::Dictionary callout = dict_at(doc, 5);
  EXPECT_EQ(*callout.get(names::kCL), object_of("[250.0 180.0 200.0 150.0 110.0 35.0]"));
  EXPECT_EQ(*callout.get(names::kRect), object_of("[10.0 10.0 260.5 190.5]"));  // grown by 0.5 + 9 + 1
  EXPECT_EQ(*callout.get(names::kRD), object_of("[0.0 0.0 150.5 130.5]"));
  EXPECT_EQ(resize_box(doc, {4, 0}, {0, 0, 0.5, 10}, kStamp).error().fmt(), "invalid rectangle (too small)");
}

TEST(FitRectToLineEndings, GrowsOnly) {
  const cos::Document doc = document_of({});
  const struct {
    const char* dict;
    const char* rect;
  } rows[] = {
      // An open arrow at width 1: the points grown by 0.5 + 9 + 1.
      {"<< /Subtype /Line /L [0 0 100 0] /LE [/None /OpenArrow] /Rect [0 0 100 0] >>", "[-10.5 -10.5 110.5 10.5]"},
      {"<< /Subtype /Line /L [0 0 100 0] /LE [/None /OpenArrow] /Rect [-50 -50 200 50] >>", "[-50 -50 200 50]"},
      {"<< /Subtype /Line /L [0 0 100 0] /Rect [0 0 100 0] >>", "[0 0 100 0]"},  // nothing drawn at the ends
      {"<< /Subtype /PolyLine /Vertices [0 0 10 0] /LE [/Circle /None] /BS << /W 2 >> /Rect [0 0 10 0] >>",
       "[-14.0 -14.0 24.0 14.0]"},
      {"<< /Subtype /Square /LE [/Circle /None] /Rect [0 0 1 1] >>", "[0 0 1 1]"},
  };
  for (const auto& row : rows) {
    cos::Dictionary dict = dict_of(row.dict);
    fit_rect_to_line_endings(doc, dict);
    EXPECT_EQ(*dict.get(names::kRect), object_of(row.rect)) << row.dict;
  }
}

TEST(SetContents, NotesAndRefittedTextBoxes) {
  cos::Document doc = page_with(
      {{4, "<< /Subtype /Text /Rect [0 0 20 20] /Contents (old) /RC (<p>old</p>) /AP << /N 9 0 R >> >>"},
       {5, "<< /Subtype /FreeText /Rect [100 500 200 700] /BS << /W 1 >> /DA (0 0 0 rg /Helv 10 Tf) /F 132 >>"},
       {6, "<< /Subtype /FreeText /Rect [100 500 100 700] /BS << /W 1 >> /DA (0 0 0 rg /Helv 10 Tf) >>"},
       {7, "<< /Subtype /FreeText /Rect [100 500 200 700] /RD [0 -1 0 0] /DA (/Helv 10 Tf) >>"},
       {9, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] >>"}},
      "[4 0 R 5 0 R 6 0 R 7 0 R]");
  ASSERT_TRUE(set_contents(doc, 0, 0, "new", kStamp).ok());
  const cos::Dictionary note = dict_at(doc, 4);
  EXPECT_EQ(*note.get(names::kContents), object_of("(new)"));
  EXPECT_FALSE(note.contains_key(names::kRC));
  EXPECT_EQ(*note.get_dict(names::kAP)->get(names::kN), object_of("9 0 R"));  // not drawn anew

  // Three short lines at size 10 with border 1: 36 + 6 + 2 below the top;
  // a locked text box still takes text.
  const auto three = set_contents(doc, 0, 1, "a\nb\nc", kStamp);
  ASSERT_TRUE(three.ok()) << three.error().fmt();

  EXPECT_EQ(*dict_at(doc, 5).get(names::kRect), object_of("[100.0 656.0 200.0 700.0]"));
  EXPECT_TRUE(dict_at(doc, 5).contains_key(names::kRC));
  // No width: the widest line plus 10, at least 40.
  ASSERT_TRUE(set_contents(doc, 0, 2, "", kStamp).ok());
  EXPECT_EQ(*dict_at(doc, 6).get(names::kRect), object_of("[100.0 680.0 140.0 700.0]"));  // 1.2 × 10 + 6 + 2 high
  // A negative RD: not re-fitted, drawn anew in the old frame.
  ASSERT_TRUE(set_contents(doc, 0, 3, "x", kStamp).ok());
  EXPECT_EQ(*dict_at(doc, 7).get(names::kRect), object_of("[100 500 200 700]"));
  EXPECT_NE(dict_at(doc, 7).get_dict(names::kAP), nullptr);
  EXPECT_EQ(set_contents(doc, 0, 4, "x", kStamp).error().fmt(), "there is no comment 4 on page 1");
}

}  // namespace
}  // namespace vl::annot
