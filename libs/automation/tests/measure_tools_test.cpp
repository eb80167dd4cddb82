// The measuring tools: measurements added as undo steps, read live, listed
// with their vertices back in the tool convention, exported as CSV, scales
// read and set, snapping in display points.
#include <gtest/gtest.h>

#include <cmath>

#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using Json = nlohmann::json;
using test::call;
using test::refusal;

// A session with one 612 by 792 page holding two strokes: a horizontal one at y = 92 from x = 0 to
// 200 and a vertical one at x = 100 from y = 0 to 300. They cross at page point (100, 92), and the
// snapping test takes its expected points from them.
struct Fixture {
  Session session;
  Json doc;
  explicit Fixture(int rotate = 0) {
    doc = test::open_pdf(session, testkit::sized_page_pdf(612, 792, "0 92 m 200 92 l S 100 0 m 100 300 l S", rotate));
  }
  // Adds the document and page 1 to a call's arguments. The object is taken by value, so a table
  // of cases keeps its own copy unchanged; a doc or page key already in it is overwritten, so
  // calls for another page are written out by hand.
  Json with(Json extra) {
    extra["doc"] = doc;
    extra["page"] = 1;
    return extra;
  }
};

TEST(MeasureTools, AddListAndExport) {
  Fixture f;
  EXPECT_EQ(
      call(f.session, "measure_distance", f.with({{"points", {{100, 100}, {172, 100}}}, {"label", "Wall"}}))["undo"],
      "Measure distance");
  // A right triangle with legs of 144 and 72 points: 144 * 72 / 2 = 5184 square points, and 72 *
  // 72 = 5184 square points make one square inch.
  EXPECT_EQ(call(f.session, "measure_area", f.with({{"points", {{0, 0}, {144, 0}, {144, 72}}}}))["undo"],
            "Measure area");
  const Json listed = call(f.session, "measure_list", {{"doc", f.doc}});
  ASSERT_EQ(listed["count"], 2);
  EXPECT_EQ(listed["truncated"], false);
  EXPECT_EQ(listed["unsupported"], Json::array());
  const Json& wall = listed["measurements"][0];
  EXPECT_EQ(wall["author"], "Vellarin");
  EXPECT_EQ(wall["label"], "Wall");
  EXPECT_EQ(wall["page"], 1);
  EXPECT_EQ(wall["index"], 1);
  EXPECT_EQ(wall["points"], Json::parse("[[100.0,100.0],[172.0,100.0]]"));
  EXPECT_EQ(wall["reading"]["label"], "1.00 in");
  // With no scale set a point is 1/72 inch, and the ratio is written with enough digits to read
  // back as the same double.
  EXPECT_EQ(wall["scale"]["ratio"], "1 pt = 0.013888888888888888 in");
  EXPECT_EQ(listed["measurements"][1]["reading"]["label"], "1.00 in^2");

  // Page 0 lists the whole document, as leaving page out does; a page past the end gives an empty
  // list and not a refusal.
  EXPECT_EQ(call(f.session, "measure_list", {{"doc", f.doc}, {"page", 0}})["count"], 2);
  const Json beyond = call(f.session, "measure_list", {{"doc", f.doc}, {"page", 9}});
  EXPECT_EQ(beyond["count"], 0);

  testkit::ScratchDir dir;
  const Json exported = call(f.session, "measure_export", {{"doc", f.doc}, {"out", (dir / "m.csv").string()}});
  EXPECT_EQ(exported["count"], 2);
  EXPECT_EQ(exported["unsupported"], 0);
  const base::ByteVec csv = testkit::read_file(dir / "m.csv");
  // Compared as a whole: rows end in CRLF, text fields are quoted even when empty, and the value
  // is a plain 1 where the reading's label says 1.00.
  EXPECT_EQ(std::string(base::as_chars(csv)),
            "Page,Index,Type,Value,Unit,Label,Author,Scale\r\n"
            "1,1,distance,1,\"in\",\"Wall\",\"Vellarin\",\"1 pt = 0.013888888888888888 in\"\r\n"
            "1,2,area,1,\"in^2\",\"\",\"Vellarin\",\"1 pt = 0.013888888888888888 in\"\r\n");
}

TEST(MeasureTools, RefusesBadPointsAndShapes) {
  Fixture f;
  // One vertex more than the limit of 2048. It is sent to measure_distance, which takes two
  // points, so the expected message also shows that the limit is checked before the shape's own
  // count.
  std::vector<Json> many(2049, Json::array({1, 1}));
  struct Case {
    std::string tool;
    Json args;
    std::string error;
  };
  // The area case is a bow tie: its edge from (0, 0) to (10, 10) crosses the one from (10, 0) to
  // (0, 10) at (5, 5). Precision 7 and precision 300 are both refused but with different wording,
  // so both rows are needed.
  const Case cases[] = {
      {"measure_distance", {{"points", {{0, 0}, {1, 1}, {2, 0}}}}, "distance needs exactly two points"},
      {"measure_perimeter", {{"points", {{0, 0}}}}, "perimeter needs at least two points"},
      {"measure_area", {{"points", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}}}, "area boundary must not intersect itself"},
      {"measure_distance", {{"points", many}}, "at most 2048 measurement vertices are allowed"},
      {"measure_distance", {{"points", {{1, "2"}, {0, 0}}}}, "invalid y coordinate"},
      {"measure_distance",
       {{"points", {{1e10, 0}, {0, 0}}}},
       "measurement coordinates must be finite and within 1e9 points"},
      {"measure_info", {{"points", {{0, 0}}}, {"type", "Area"}}, "type must be distance, perimeter or area"},
      {"measure_info", {{"points", Json::array()}}, "measurement needs points"},
      {"measure_snap", Json::object(), "measure_snap: missing argument at"},
      {"measure_snap", {{"at", {0, 0}}, {"tolerance", 20000}}, "snap tolerance must be between 0 and 10000 user units"},
      {"measure_scale",
       {{"points", {{0, 0}, {1, 0}}}, {"units_per_point", 1}},
       "pass calibration points or units_per_point, not both"},
      {"measure_scale", {{"points", {{0, 0}}}, {"distance", 1}}, "scale calibration needs exactly two points"},
      {"measure_scale", {{"points", {{0, 0}, {1, 0}}}}, "calibration needs a real-world distance"},
      {"measure_scale",
       {{"units_per_point", 0.5}, {"precision", 7}},
       "precision must be between 0 and 6 decimal places"},
      {"measure_scale", {{"units_per_point", 0.5}, {"precision", 300}}, "precision must be between 0 and 6"},
      {"measure_scale",
       {{"units_per_point", 0.5}, {"rect", {0, 0, 2e9, 5}}},
       "viewport coordinates must be within 1e9 points"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(f.session, c.tool, f.with(c.args)), c.error) << c.tool << " " << c.args.dump().substr(0, 80);
  }
  // A refused call must not leave a measurement behind.
  EXPECT_EQ(call(f.session, "measure_list", {{"doc", f.doc}})["count"], 0);
}

TEST(MeasureTools, LiveReadingsInPageSpace) {
  Fixture f;
  // The second point lies 72 display points below the first. On the page, y goes from 792 to 720,
  // so the change is -72 points, or -1 inch, at an angle of -90 degrees.
  const Json info = call(f.session, "measure_info", f.with({{"points", {{0, 0}, {0, 72}}}}));
  EXPECT_EQ(info["reading"]["length"], 1.0);
  EXPECT_EQ(info["reading"]["label"], "1.00 in");
  EXPECT_EQ(info["reading"]["delta_x"], 0.0);
  EXPECT_EQ(info["reading"]["delta_y"], -1.0);  // y grows upwards in page space
  EXPECT_EQ(info["reading"]["angle"], -90.0);
  // Two points don't enclose anything yet, but a live reading accepts them as an area: the value
  // is 0 while the length already reads 72 points as 1 inch.
  const Json two = call(f.session, "measure_info", f.with({{"points", {{0, 0}, {72, 0}}}, {"type", "area"}}));
  EXPECT_EQ(two["reading"]["area"], 0.0);
  EXPECT_EQ(two["reading"]["value"], 0.0);
  EXPECT_EQ(two["reading"]["length"], 1.0);
  EXPECT_EQ(two["scale"]["unit"], "in");
}

TEST(MeasureTools, ReadAndSetScales) {
  Fixture f;
  // Without units_per_point or calibration points the call only reads the scale, so the precision
  // of 7 that is refused when setting one does no harm here.
  const Json read = call(f.session, "measure_scale", f.with({{"precision", 7}}));
  EXPECT_EQ(read["scale"]["x"], 1.0 / 72);
  const Json set = call(f.session, "measure_scale", f.with({{"units_per_point", 0.5}, {"unit", "mm"}}));
  EXPECT_EQ(set["undo"], "Set measurement scale");
  EXPECT_EQ(set["scale"]["x"], 0.5);
  EXPECT_EQ(set["scale"]["area_unit"], "mm^2");
  EXPECT_EQ(set["scale"]["ratio"], "1 pt = 0.5 mm");
  EXPECT_EQ(call(f.session, "measure_scale", f.with({{"at", {300, 300}}}))["scale"]["unit"], "mm");
  // Calibration: 144 display points are 2 m.
  const Json calibrated =
      call(f.session, "measure_scale",
           f.with({{"points", {{0, 0}, {144, 0}}}, {"distance", 2}, {"unit", "m"}, {"rect", {0, 0, 10, 10}}}));
  // 2 m over 144 points is 1/72 m per point. The digits equal those of the default inch scale, so
  // only the unit tells the two apart.
  EXPECT_EQ(calibrated["scale"]["ratio"], "1 pt = 0.013888888888888888 m");
  // Where both viewports cover a point, the one listed later gives the scale.
  EXPECT_EQ(call(f.session, "measure_scale", f.with({{"at", {5, 5}}}))["scale"]["unit"], "m");
  // Both ends lie outside the 10 by 10 calibrated rectangle, so the millimetre scale applies: 10
  // points * 0.5 = 5 mm.
  EXPECT_EQ(call(f.session, "measure_distance", f.with({{"points", {{300, 300}, {310, 300}}}}))["undo"],
            "Measure distance");
  EXPECT_EQ(call(f.session, "measure_list", {{"doc", f.doc}})["measurements"][0]["reading"]["label"], "5.00 mm");
}

TEST(MeasureTools, SnapInDisplayPoints) {
  // The same page upright and turned by 90 degrees. The large tolerance lets the corner reach a
  // line either way; what is checked is that something snaps and that both segments are seen.
  for (int rotate : {0, 90}) {
    SCOPED_TRACE(rotate);
    Fixture f(rotate);
    // The page's lines, seen on the displayed page.
    const Json line_end = call(f.session, "measure_snap", f.with({{"at", {0, 0}}, {"tolerance", 1000}}));
    ASSERT_TRUE(line_end["snap"].is_object());
    EXPECT_EQ(line_end["segments"], 2);
    EXPECT_EQ(line_end["truncated"], false);
    EXPECT_EQ(line_end["intersection_limited"], false);
  }
  Fixture f;
  // (100, 700) in display points is where the two lines cross: page (100, 92).
  const Json cross =
      call(f.session, "measure_snap", f.with({{"at", {101, 701}}, {"endpoints", false}, {"midpoints", false}}));
  // The crossing is also the midpoint of the horizontal line, halfway from x = 0 to 200. With
  // midpoints left on, that kind could be reported for the same point. The distance is from (101,
  // 701) to (100, 700), one point each way.
  EXPECT_EQ(cross["snap"]["kind"], "intersection");
  EXPECT_EQ(cross["snap"]["point"], Json::parse("[100.0,700.0]"));
  EXPECT_NEAR(cross["snap"]["distance"].get<double>(), std::sqrt(2.0), 1e-9);
  // The horizontal line's left end is page (0, 92), which is 792 - 92 = 700 down on the displayed
  // page.
  const Json end = call(f.session, "measure_snap", f.with({{"at", {1, 701}}}));
  EXPECT_EQ(end["snap"]["kind"], "endpoint");
  EXPECT_EQ(end["snap"]["point"], Json::parse("[0.0,700.0]"));
  // With all four kinds switched off the answer is a null snap, not an error.
  const Json none = call(
      f.session, "measure_snap",
      f.with(
          {{"at", {1, 701}}, {"endpoints", false}, {"midpoints", false}, {"intersections", false}, {"paths", false}}));
  EXPECT_TRUE(none["snap"].is_null());
  // A tolerance of 0 still accepts a point that is hit exactly.
  const Json exact = call(f.session, "measure_snap", f.with({{"at", {0, 700}}, {"tolerance", 0}}));
  EXPECT_EQ(exact["snap"]["distance"], 0.0);
  const Json negative = call(f.session, "measure_snap", f.with({{"at", {1, 701}}, {"tolerance", -6}}));
  EXPECT_EQ(negative["snap"]["kind"], "endpoint");
}

}  // namespace
}  // namespace vl::automation
