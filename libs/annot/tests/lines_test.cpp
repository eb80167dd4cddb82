// Lines, polylines, polygons, clouds, line endings and measurement labels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "annot/appearance.hpp"
#include "appearance/cloud.hpp"
#include "appearance/line_ending_path.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot::appearance {
namespace {

using test::appearance_content;
using test::dict_of;

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

std::optional<std::string> ending(LineEnding style, Point end, Point neighbour, double width) {
  std::string out;
  if (!line_ending(out, style, end, neighbour, width)) return std::nullopt;
  return out;
}

TEST(LineEnding, EachStyleAtAHorizontalEnd) {
  // Width 1: size 9; the line comes in from the left.
  const Point e{100, 100};
  const Point p{0, 100};
  const struct {
    LineEnding style;
    const char* path;
  } rows[] = {
      {LineEnding::None, ""},
      {LineEnding::OpenArrow, "92.206 95.5 m 100 100 l 92.206 104.5 l S\n"},  // tip pointing away
      {LineEnding::ClosedArrow, "92.206 95.5 m 100 100 l 92.206 104.5 l h B\n"},
      {LineEnding::ROpenArrow, "107.794 104.5 m 100 100 l 107.794 95.5 l S\n"},  // tip into the line
      {LineEnding::RClosedArrow, "107.794 104.5 m 100 100 l 107.794 95.5 l h B\n"},
      {LineEnding::Square, "95.5 95.5 9 9 re h B\n"},
      {LineEnding::Diamond, "95.5 100 m 100 95.5 l 104.5 100 l 100 104.5 l h B\n"},
      {LineEnding::Butt, "100 104.5 m 100 95.5 l S\n"},              // across the line
      {LineEnding::Slash, "96.818 103.182 m 103.182 96.818 l S\n"},  // 45 degrees to it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.style.name());
    EXPECT_EQ(ending(row.style, e, p, 1), row.path);
  }
  const std::optional<std::string> circle = ending(LineEnding::Circle, e, p, 1);
  ASSERT_TRUE(circle.has_value());
  EXPECT_TRUE(circle->starts_with("104.5 100 m\n") && circle->ends_with("h\nB\n")) << *circle;
}

TEST(LineEnding, SizeTurnAndRefusals) {
  // Width 0 and negative widths give size 6.
  EXPECT_EQ(ending(LineEnding::Square, {0, 0}, {10, 0}, 0), "-3 -3 6 6 re h B\n");
  EXPECT_EQ(ending(LineEnding::Square, {0, 0}, {10, 0}, -4), "-3 -3 6 6 re h B\n");
  // On a slanted line the square stays axis-parallel while the bar turns.
  EXPECT_EQ(ending(LineEnding::Square, {0, 0}, {10, 10}, 0), "-3 -3 6 6 re h B\n");
  EXPECT_EQ(ending(LineEnding::Butt, {0, 0}, {10, 10}, 0), "2.121 -2.121 m -2.121 2.121 l S\n");
  // An end on its neighbour: handled, nothing drawn.
  EXPECT_EQ(ending(LineEnding::OpenArrow, {5, 5}, {5, 5}, 1), "");
  // Geometry that is not finite: refused.
  EXPECT_EQ(ending(LineEnding::OpenArrow, {1e308, 0}, {-1e308, 0}, 1), std::nullopt);
}

TEST(Line, ContentWithEndingsAndDashReset) {
  EXPECT_EQ(appearance_content("<< /Subtype /Line /Rect [0 0 100 10] /L [0 0 100 0] /C [0 0 1] /Border [0 0 1] >>"),
            "0 0 1 RG\n0 0 1 rg\n1 w 1 J 1 j\n0 0 m 100 0 l S\n[] 0 d\n");
  // The endings are filled with IC, the line dashed, the ends solid.
  EXPECT_EQ(appearance_content("<< /Subtype /Line /Rect [0 0 100 10] /L [0 0 100 0] /C [0 0 1] /IC [1 0 0] "
                               "/BS << /W 1 /S /D >> /LE [/None /OpenArrow] >>"),
            "0 0 1 RG\n1 0 0 rg\n1 w 1 J 1 j\n[3] 0 d\n0 0 m 100 0 l S\n[] 0 d\n"
            "92.206 -4.5 m 100 0 l 92.206 4.5 l S\n");
  const char* none[] = {
      "<< /Subtype /Line /Rect [0 0 9 9] /L [0 0 100 0] /C [0 0 1] /LE [/OpenArrow] >>",       // one name
      "<< /Subtype /Line /Rect [0 0 9 9] /L [0 0 100 0] /C [0 0 1] /LE [/OpenArrow /Foo] >>",  // unknown
      "<< /Subtype /Line /Rect [0 0 9 9] /L [0 0 100 0] /C [0 0 1] /LE [/None (Square)] >>",   // not a name
      "<< /Subtype /Line /Rect [0 0 9 9] /L [0 0 100 0] >>",                                   // no colour
      "<< /Subtype /Line /Rect [0 0 9 9] /L [0 0 100] /C [0 0 1] >>",                          // three numbers
  };
  for (const char* row : none) {
    SCOPED_TRACE(row);
    EXPECT_EQ(appearance_content(row), std::nullopt);
  }
  EXPECT_TRUE(appearance_content("<< /Subtype /Line /Rect [0 0 9 9] /L [0 0 100 0] /C [0 0 1] /LE [/None /None] >>"));
}

TEST(Poly, PolylineAndPolygonPaths) {
  // No h for a polyline, then the stroke.
  EXPECT_EQ(appearance_content("<< /Subtype /PolyLine /Rect [0 0 9 9] /Vertices [0 0 5 5 9 0] /C [1 0 0] >>"),
            "1 0 0 RG\n1 w 1 J 1 j\n0 0 m\n5 5 l\n9 0 l\nS\n");
  // A polygon without any colour: the path, "n".
  EXPECT_EQ(appearance_content("<< /Subtype /Polygon /Rect [0 0 9 9] /Vertices [0 0 5 5 9 0] >>"),
            "0 0 m\n5 5 l\n9 0 l\nh\nn\n");
  // Filled and stroked.
  EXPECT_EQ(appearance_content("<< /Subtype /Polygon /Rect [0 0 9 9] /Vertices [0 0 5 5] /C [1 0 0] /IC [0 0 1] >>"),
            "0 0 1 rg\n1 0 0 RG\n1 w 1 J 1 j\n0 0 m\n5 5 l\nh\nB\n");
  // Polyline endings in the interior colour, solid.
  EXPECT_EQ(appearance_content("<< /Subtype /PolyLine /Rect [0 0 9 9] /Vertices [0 0 10 0] /C [1 0 0] "
                               "/LE [/Square /None] /BS << /W 0 >> >>"),
            "1 0 0 RG\n0 w 1 J 1 j\n0 0 m\n10 0 l\nn\n[] 0 d\n1 0 0 rg\n-3 -3 6 6 re h B\n");
  const char* none[] = {
      "<< /Subtype /Polygon /Rect [0 0 9 9] /Vertices [0 0 10] /C [1 0 0] >>",                 // odd
      "<< /Subtype /Polygon /Rect [0 0 9 9] /Vertices [0 0] /C [1 0 0] >>",                    // one point
      "<< /Subtype /PolyLine /Rect [0 0 9 9] /Vertices [0 0 10 0] /LE [/None /None] >>",       // endings need C
      "<< /Subtype /PolyLine /Rect [0 0 9 9] /Vertices [0 0 10 0] /C [1 0 0] /LE /Square >>",  // not an array
  };
  for (const char* row : none) {
    SCOPED_TRACE(row);
    EXPECT_EQ(appearance_content(row), std::nullopt);
  }
  // A polygon never reads LE.
  EXPECT_TRUE(appearance_content("<< /Subtype /Polygon /Rect [0 0 9 9] /Vertices [0 0 10 0] /LE /Bad >>"));
}

TEST(Cloud, RadiusArcCountAndOutwardBulge) {
  EXPECT_EQ(cloud_size(1), 7.5);
  EXPECT_EQ(cloud_size(-3), 6);
  EXPECT_EQ(cloud_size(std::nan("")), 6);
  // Width 1, no I: r = 7.5, an edge of 100 gets round(100 / 15) = 7 arcs.
  const std::string square = "/Vertices [0 0 100 0 100 100 0 100]";
  const std::optional<std::string> plain =
      appearance_content("<< /Subtype /Polygon /Rect [0 0 100 100] /C [1 0 0] /BE << /S /C >> " + square + " >>");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(count(*plain, " c\n"), 28u);
  // I 3 is clamped to 2: r = 15, round(100 / 30) = 3 arcs an edge.
  const std::optional<std::string> strong =
      appearance_content("<< /Subtype /Polygon /Rect [0 0 100 100] /C [1 0 0] /BE << /S /C /I 3 >> " + square + " >>");
  ASSERT_TRUE(strong.has_value());
  EXPECT_EQ(count(*strong, " c\n"), 12u);

  // Counter-clockwise and clockwise squares both bulge outwards: the first
  // arc of the bottom edge has its control points below y = 0.
  const Point ccw[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const Point cw[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const std::optional<std::string> a = cloud_path(ccw, 50);
  const std::optional<std::string> b = cloud_path(cw, 50);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->starts_with("0 0 m\n0 -66.667 100 -66.667 100 0 c\n")) << *a;
  EXPECT_TRUE(b->ends_with("100 0 c\n100 -66.667 0 -66.667 0 0 c\nh\n")) << *b;
  // A repeated vertex adds no arc.
  const Point repeated[] = {{0, 0}, {0, 0}, {100, 0}, {100, 100}};
  EXPECT_EQ(count(*cloud_path(repeated, 50), " c\n"), count(*cloud_path(std::span(repeated + 1, 3), 50), " c\n"));
}

TEST(Cloud, HostileVerticesAreBounded) {
  // Thirty edges each a million points long: 30 × 10,000 arcs passes the
  // appearance's budget.
  std::string vertices;
  for (int i = 0; i < 30; ++i) vertices += i % 2 == 0 ? "0 0 " : "1000000 0 ";
  EXPECT_EQ(appearance_content("<< /Subtype /Polygon /Rect [0 0 9 9] /C [1 0 0] /BE << /S /C >> /Vertices [" +
                               vertices + "] >>"),
            std::nullopt);
}

TEST(MeasureLabel, CentredNearTheTop) {
  const std::optional<cos::Stream> form = build_appearance(
      dict_of("<< /Subtype /Line /Rect [0 0 100 40] /L [0 20 100 20] /C [0 0 1] /VLMeasureValue (12 cm) >>"));
  ASSERT_TRUE(form.has_value());
  const std::string content = test::content_of(*form);
  // "12 cm" at size 10 is 27.05 wide: x = (100 - 27.05) / 2, y = 40 - 12.
  EXPECT_TRUE(content.ends_with("0 0 1 rg\nBT /Helv 10 Tf 36.475 28 Td (12 cm) Tj ET\n")) << content;
  const cos::Dictionary* helv =
      form->dict.get_dict(cos::names::kResources)->get_dict(cos::names::kFont)->get_dict(cos::names::kHelv);
  ASSERT_NE(helv, nullptr);
  EXPECT_TRUE(helv->get(cos::names::kBaseFont)->is_name("Helvetica"));
  // Without C the label is blue; a 300-character text draws no label.
  EXPECT_NE(appearance_content("<< /Subtype /Polygon /Rect [0 0 100 40] /Vertices [0 0 9 9] /VLMeasureValue (5) >>")
                ->find("0 0.47 0.84 rg\nBT"),
            std::string::npos);
  const std::string long_text(300, 'x');
  const std::optional<std::string> unlabelled = appearance_content(
      "<< /Subtype /Line /Rect [0 0 100 40] /L [0 20 100 20] /C [0 0 1] /VLMeasureValue (" + long_text + ") >>");
  ASSERT_TRUE(unlabelled.has_value());
  EXPECT_EQ(unlabelled->find("BT"), std::string::npos);
}

}  // namespace
}  // namespace vl::annot::appearance
