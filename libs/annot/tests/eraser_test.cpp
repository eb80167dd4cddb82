// The ink eraser: resampling, cutting, deleting a drawing left empty, and
// the bounds of one call.
#include <gtest/gtest.h>

#include <limits>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "annot/limits.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::annotation_at;
using test::document_of;
using test::object_of;

const EditStamp& kStamp = test::kDated;

// Page 3: a drawing (4) with a pop-up (5) and a reply (6), a highlight (7)
// and a locked drawing (8).
cos::Document drawing(const char* ink_list) {
  return document_of({{1, "<< /Type /Pages /Kids [3 0 R] >>"},
                      {3, "<< /Type /Page /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] >>"},
                      {4, std::string("<< /Subtype /Ink /Rect [0 0 100 0] /C [0 0 1] /M (old) /Popup 5 0 R /InkList ") +
                              ink_list + " >>"},
                      {5, "<< /Subtype /Popup /Parent 4 0 R >>"},
                      {6, "<< /Subtype /Text /IRT 4 0 R >>"},
                      {7, "<< /Subtype /Highlight /QuadPoints [0 1 1 1 0 0 1 0] >>"},
                      {8, "<< /Subtype /Ink /F 128 /InkList [[0 0 1 1]] >>"}});
}

std::vector<std::vector<double>> strokes_of(const cos::Dictionary& dict) {
  std::vector<std::vector<double>> strokes;
  for (const cos::Object& stroke : *dict.get_array(names::kInkList)) {
    std::vector<double> numbers;
    for (const cos::Object& n : *stroke.as_array()) numbers.push_back(*n.as_f64());
    strokes.push_back(numbers);
  }
  return strokes;
}

TEST(EraseInk, ClickCutsAStrokeInTwo) {
  // Sampled every 2 units; a click at 50 with reach 4 removes 46 to 54.
  cos::Document doc = drawing("[[0 0 100 0] [200 200]]");
  const Point click[] = {{50, 0}};
  const auto erased = erase_ink(doc, 0, 0, click, 4, kStamp);
  ASSERT_TRUE(erased.ok()) << erased.error().fmt();
  EXPECT_TRUE(*erased);
  const cos::Dictionary after = annotation_at(doc, 0, 0);
  const std::vector<std::vector<double>> strokes = strokes_of(after);
  ASSERT_EQ(strokes.size(), 2u);          // the lone dot is dropped all the same
  EXPECT_EQ(strokes[0].size(), 2u * 23);  // x = 0, 2, ..., 44
  EXPECT_DOUBLE_EQ(strokes[0][0], 0);
  EXPECT_DOUBLE_EQ(strokes[0][44], 44);
  EXPECT_DOUBLE_EQ(strokes[1].front(), 56);
  EXPECT_DOUBLE_EQ(strokes[1][strokes[1].size() - 2], 100);
  // The box of what is left, grown by half the width and 1.
  EXPECT_EQ(*after.get(names::kRect), object_of("[-1.5 -1.5 101.5 1.5]"));
  EXPECT_EQ(*after.get(names::kM), object_of("(D:20260105150700Z)"));
  EXPECT_TRUE(after.contains_key(names::kAP));
}

TEST(EraseInk, MissesLeaveTheDrawingAsItWas) {
  cos::Document doc = drawing("[[0 0 100 0]]");
  const cos::Dictionary before = annotation_at(doc, 0, 0);
  const Point near[] = {{0, 10}, {100, 10}};  // 10 away, reach 4
  EXPECT_FALSE(erase_ink(doc, 0, 0, near, 4, kStamp).value());
  EXPECT_EQ(annotation_at(doc, 0, 0), before);
}

TEST(EraseInk, ErasingEverythingDeletesTheDrawingWithItsThread) {
  cos::Document doc = drawing("[[0 0 100 0]]");
  const Point sweep[] = {{-10, 0}, {110, 0}};
  EXPECT_TRUE(erase_ink(doc, 0, 0, sweep, 4, kStamp).value());
  EXPECT_EQ(cos::Object(page_annots(doc, {3, 0})), object_of("[7 0 R 8 0 R]"));
}

TEST(EraseInk, Refusals) {
  cos::Document doc = drawing("[[0 0 100 0]]");
  const Point ok[] = {{50, 0}};
  const Point far[] = {{1e7, 0}};
  const struct {
    const char* why;
    std::uint64_t index;
    std::span<const Point> path;
    double radius;
    const char* error;
  } rows[] = {
      {"an empty path", 0, {}, 4, "invalid eraser path"},
      {"a point of 10,000,000", 0, far, 4, "invalid eraser path"},
      {"a reach of 0", 0, ok, 0, "invalid eraser path"},
      {"a negative reach", 0, ok, -1, "invalid eraser path"},
      {"a reach that is no number", 0, ok, std::numeric_limits<double>::quiet_NaN(), "invalid eraser path"},
      {"a highlight", 3, ok, 4, "only drawings can be erased"},
      {"a locked drawing", 4, ok, 4, "the comment is locked"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(erase_ink(doc, 0, row.index, row.path, row.radius, kStamp).error().fmt(), row.error);
  }
}

TEST(EraseInk, ResamplingIsBoundedPerSegmentAndPerCall) {
  // A segment 100,000 long at reach 1 gives 2,000 samples, not 200,000.
  cos::Document doc = drawing("[[0 0 100000 0]]");
  const Point end[] = {{100000, 0}};
  ASSERT_TRUE(erase_ink(doc, 0, 0, end, 1, kStamp).value());
  const std::vector<std::vector<double>> strokes = strokes_of(annotation_at(doc, 0, 0));
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].size(), 2u * kMaxEraserSegmentSamples);  // the last sample and the end point are erased

  // Thousands of long segments would resample into millions of points:
  // the call is refused and the drawing stays.
  std::string many = "[[";
  for (int i = 0; i < 1000; ++i) many += std::to_string(i % 2 == 0 ? 0 : 100000) + " 0 ";
  many += "]]";
  cos::Document big = drawing(many.c_str());
  const cos::Dictionary before = annotation_at(big, 0, 0);
  EXPECT_EQ(erase_ink(big, 0, 0, end, 1, kStamp).error().fmt(), "invalid eraser path");
  EXPECT_EQ(annotation_at(big, 0, 0), before);
  // So is a path long enough to test every sample against too many
  // segments.
  cos::Document small = drawing("[[0 0 100000 0]]");
  const std::vector<Point> long_path(kMaxEraserTests / 2000 + 2, Point{-5, -5});
  EXPECT_EQ(erase_ink(small, 0, 0, long_path, 1, kStamp).error().fmt(), "invalid eraser path");
}

}  // namespace
}  // namespace vl::annot
