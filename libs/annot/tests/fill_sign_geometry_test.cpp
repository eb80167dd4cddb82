// The sizes of typed text and marks placed by Fill & Sign.
#include "annot/fill_sign_geometry.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fonts/standard_text.hpp"

namespace vl::annot {
namespace {

void expect_rect(const Rect& got, const Rect& want) {
  EXPECT_DOUBLE_EQ(got.x0, want.x0);
  EXPECT_DOUBLE_EQ(got.y0, want.y0);
  EXPECT_DOUBLE_EQ(got.x1, want.x1);
  EXPECT_DOUBLE_EQ(got.y1, want.y1);
}

TEST(FillSignGeometry, TypedTextBoxes) {
  const double word = fonts::standard_text_width("Signed", kFillTextSize);  // under 40 with its 8
  const double longer = fonts::standard_text_width("Signed here", kFillTextSize);
  std::string wide;
  for (int i = 0; i < 60; ++i) wide += "written ";
  const struct {
    std::string text;
    TextBoxWidths widths;
    bool wrap;
    Rect want;
  } rows[] = {
      // Nothing typed still takes the narrowest box and one line.
      {"", {20, 600}, false, {100, 82, 120, 100}},
      {"", {40, 300}, true, {100, 82, 140, 100}},
      // The text plus 8 points.
      {"Signed", {20, 600}, false, {100, 82, 108 + word, 100}},
      {"Signed", {40, 300}, true, {100, 82, 140, 100}},
      {"Signed here", {40, 300}, true, {100, 82, 108 + longer, 100}},
      // Without wrapping a long text stays one line, however wide.
      {wide, {20, 600}, false, {100, 82, 700, 100}},
      // Each line of its own counts; the widest sets the width.
      {"ab\nSigned here", {40, 300}, true, {100, 70, 108 + longer, 100}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    expect_rect(fill_text_rect({100, 100}, row.text, row.widths, row.wrap), row.want);
  }
}

TEST(FillSignGeometry, AWrappedLongTextGrowsDownByLines) {
  std::string wide;
  for (int i = 0; i < 60; ++i) wide += "written ";
  const Rect box = fill_text_rect({10, 500}, wide, {40, 300}, true);
  EXPECT_DOUBLE_EQ(box.x1, 310);
  EXPECT_DOUBLE_EQ(box.y1, 500);
  // Wrapped 4 points inside the box, 12 points a line, 6 more.
  const std::size_t lines = fonts::wrap_text(wide, kFillTextSize, 296).size();
  ASSERT_GT(lines, 5u);
  EXPECT_DOUBLE_EQ(box.y0, 500 - (static_cast<double>(lines) * 12 + 6));
}

TEST(FillSignGeometry, MarksAreCentredOnThePoint) {
  const struct {
    FillSignMark mark;
    Rect want;
  } rows[] = {
      {FillSignMark::Checkmark, {94, 194, 106, 206}},
      {FillSignMark::Cross, {94, 194, 106, 206}},
      {FillSignMark::Dot, {94, 194, 106, 206}},
      {FillSignMark::Line, {82, 198, 118, 202}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(label(row.mark));
    expect_rect(fill_mark_rect(row.mark, {100, 200}), row.want);
  }
}

}  // namespace
}  // namespace vl::annot
