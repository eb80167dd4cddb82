#include "measure/snap.hpp"

#include <gtest/gtest.h>

#include <string>

#include <cmath>

#include "measure/annotation.hpp"
#include "test_pages.hpp"

namespace vl::measure::snap {
namespace {

SnapGeometry collect(std::string content, std::string extra = "/MediaBox [0 0 612 792]") {
  const cos::Document doc = test::one_page(std::move(content), std::move(extra));
  auto g = collect_page_geometry(doc, 0);
  EXPECT_TRUE(g.ok());
  return g.ok() ? std::move(g).value() : SnapGeometry{};
}

TEST(SnapGeometry, KeepsOnlyPaintedPaths) {
  struct Case {
    std::string content;
    std::vector<Segment> segments;
    std::size_t endpoints;
    std::vector<Point> midpoints;
  };
  const Case cases[] = {
      {"0 0 m 100 0 l S", {{{0, 0}, {100, 0}}}, 2, {{50, 0}}},
      {"0 0 m 100 0 l", {}, 0, {}},
      {"0 0 m 100 0 l n", {}, 0, {}},
      {"0 0 100 50 re W n", {}, 0, {}},
      // The implicit closing line from c0 to c0 is too short to keep.
      {"0 0 100 50 re f",
       {{{0, 0}, {100, 0}}, {{100, 0}, {100, 50}}, {{100, 50}, {0, 50}}, {{0, 50}, {0, 0}}},
       8,
       {{50, 0}, {100, 25}, {50, 50}, {0, 25}}},
      {"10 10 m 10 10 l S", {}, 0, {}},
      {"2 0 0 2 0 0 cm 0 0 m 10 0 l S", {{{0, 0}, {20, 0}}}, 2, {{10, 0}}},
      {"2 0 0 2 0 cm 0 0 m 10 0 l S", {{{0, 0}, {10, 0}}}, 2, {{5, 0}}},
      {"0 0 m 1 2 3 4 l S", {{{0, 0}, {3, 4}}}, 2, {{1.5, 2}}},
      // Q without q goes back to the starting matrix.
      {"2 0 0 2 0 0 cm Q 0 0 m 10 0 l S", {{{0, 0}, {10, 0}}}, 2, {{5, 0}}},
      {"q 2 0 0 2 0 0 cm Q 0 0 m 10 0 l S", {{{0, 0}, {10, 0}}}, 2, {{5, 0}}},
      // Closing operators add the line back to the subpath's start.
      {"0 0 m 10 0 l 10 10 l s",
       {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 0}}},
       6,
       {{5, 0}, {10, 5}, {5, 5}}},
      {"0 0 m 10 0 l h S", {{{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}}, 4, {{5, 0}, {5, 0}}},
      // No current point: nothing.
      {"10 0 l S", {}, 0, {}},
      {"BT /F1 12 Tf (x) Tj ET", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const SnapGeometry g = collect(c.content);
    EXPECT_EQ(g.segments, c.segments);
    EXPECT_EQ(g.endpoints.size(), c.endpoints);
    EXPECT_EQ(g.midpoints, c.midpoints);
    EXPECT_FALSE(g.truncated);
    EXPECT_EQ(g.unreadable, 0u);
  }
}

TEST(SnapGeometry, FlattensCurvesIntoChords) {
  const SnapGeometry g = collect("0 0 m 0 100 100 100 100 0 c S");
  ASSERT_GT(g.segments.size(), 8u);
  EXPECT_EQ(g.segments.front().a, (Point{0, 0}));
  EXPECT_EQ(g.segments.back().b, (Point{100, 0}));
  EXPECT_EQ(g.endpoints, (std::vector<Point>{{0, 0}, {100, 0}}));
  EXPECT_EQ(g.midpoints, (std::vector<Point>{{50, 75}}));
  // A control point out of bounds: ignored, and the current point stays.
  const SnapGeometry far = collect("0 0 m 0 2e9 100 100 100 0 c 0 50 l S");
  EXPECT_EQ(far.segments, (std::vector<Segment>{{{0, 0}, {0, 50}}}));
}

void set_page_entry(cos::Document& doc, std::string_view key, cos::Object value) {
  const cos::ObjectId page = page_at(doc, 0)->id;
  ASSERT_TRUE(doc.update_dictionary(page.number, page.generation, [&](cos::Dictionary& d) { d.set(key, value); }).ok());
}

cos::ObjectId add_stream(cos::Document& doc, std::string_view dict, std::string content) {
  return doc.add_object(cos::Object(cos::Stream(testkit::dict_of(dict), base::to_vec(content)))).value();
}

cos::Object xobjects(const std::vector<std::pair<std::string, cos::ObjectId>>& forms) {
  cos::Dictionary names;
  for (const auto& [name, id] : forms) names.set(name, cos::Object(id));
  cos::Dictionary resources;
  resources.set("XObject", cos::Object(names));
  return cos::Object(resources);
}

TEST(SnapGeometry, WalksFormsOnceAlongAChain) {
  cos::Document doc = test::one_page("/F Do 1 0 0 1 10 0 cm /F Do /Img Do /Missing Do");
  // A form that draws a line and then itself.
  const cos::ObjectId form =
      add_stream(doc, "<< /Type /XObject /Subtype /Form /Matrix [1 0 0 1 5 0] >>", "0 0 m 10 0 l S /F Do");
  const cos::ObjectId image = add_stream(doc, "<< /Subtype /Image >>", "0 0 m 10 0 l S");
  ASSERT_TRUE(doc.update_dictionary(form.number, 0,
                                    [&](cos::Dictionary& d) {
                                      d.set("Resources", xobjects({{"F", form}}));
                                    })
                  .ok());
  set_page_entry(doc, "Resources", xobjects({{"F", form}, {"Img", image}}));
  const SnapGeometry g = collect_page_geometry(doc, 0).value();
  EXPECT_EQ(g.segments, (std::vector<Segment>{{{5, 0}, {15, 0}}, {{15, 0}, {25, 0}}}));
  EXPECT_FALSE(g.truncated);
}

TEST(SnapGeometry, CountsUnreadableStreamsAndKeepsTheRest) {
  cos::Document doc = test::one_page();
  const cos::ObjectId first = add_stream(doc, "<< >>", "0 0 m 10 0 l");
  const cos::ObjectId bad = add_stream(doc, "<< /Filter /FlateDecode >>", "not deflate data");
  const cos::ObjectId last = add_stream(doc, "<< >>", "S");
  set_page_entry(doc, "Contents",
                 cos::Object(cos::Object::Array{cos::Object(first), cos::Object(bad), cos::Object(last)}));
  const SnapGeometry g = collect_page_geometry(doc, 0).value();
  EXPECT_EQ(g.segments, (std::vector<Segment>{{{0, 0}, {10, 0}}}));
  EXPECT_EQ(g.unreadable, 1u);

  const SnapGeometry none = collect_page_geometry(test::one_page(), 0).value();
  EXPECT_TRUE(none.segments.empty());
  EXPECT_EQ(collect_page_geometry(test::one_page(), 1).error().fmt(), "measurement page does not exist");
}

// Hostile content stays within the walk's budgets and keeps what was
// painted before a limit.
TEST(SnapGeometry, LimitsStopTheWalk) {
  std::string q257 = "0 0 m 10 0 l S ";
  for (int i = 0; i < 257; ++i) q257 += "q ";
  const SnapGeometry nested = collect(q257 + "0 5 m 10 5 l S");
  EXPECT_TRUE(nested.truncated);
  EXPECT_EQ(nested.segments.size(), 1u);
  std::string q256;
  for (int i = 0; i < 256; ++i) q256 += "q ";
  EXPECT_FALSE(collect(q256 + "0 5 m 10 5 l S").truncated);

  std::string five_million;
  five_million.reserve(10'000'000);
  for (int i = 0; i < 5'000'000; ++i) five_million += "q\n";
  EXPECT_TRUE(collect(five_million).truncated);

  // One form drawn 4,097 times: the page's walk and 4,095 forms fit.
  std::string draws;
  for (int i = 0; i < 4097; ++i) draws += "/F Do ";
  cos::Document side_by_side = test::one_page(draws);
  const cos::ObjectId line = add_stream(side_by_side, "<< /Subtype /Form >>", "0 0 m 10 0 l S");
  set_page_entry(side_by_side, "Resources", xobjects({{"F", line}}));
  const SnapGeometry many = collect_page_geometry(side_by_side, 0).value();
  EXPECT_TRUE(many.truncated);
  EXPECT_EQ(many.segments.size(), 4095u);

  // A chain of forms, each drawing a line and the next: depth 32 is skipped.
  cos::Document chain = test::one_page("/F Do");
  std::vector<cos::ObjectId> forms;
  for (int i = 0; i < 40; ++i) forms.push_back(add_stream(chain, "<< /Subtype /Form >>", "0 0 m 10 0 l S /F Do"));
  for (std::size_t i = 0; i + 1 < forms.size(); ++i) {
    ASSERT_TRUE(chain
                    .update_dictionary(forms[i].number, 0,
                                       [&](cos::Dictionary& d) {
                                         d.set("Resources", xobjects({{"F", forms[i + 1]}}));
                                       })
                    .ok());
  }
  set_page_entry(chain, "Resources", xobjects({{"F", forms[0]}}));
  const SnapGeometry deep = collect_page_geometry(chain, 0).value();
  EXPECT_TRUE(deep.truncated);
  EXPECT_EQ(deep.segments.size(), 31u);
}

TEST(SnapGeometry, DecodesAtMostSixteenMebibytes) {
  cos::Document doc = test::one_page();
  const std::string padding(9u << 20, ' ');
  const cos::ObjectId first = add_stream(doc, "<< >>", padding + "0 0 m 10 0 l S");
  const cos::ObjectId second = add_stream(doc, "<< >>", padding + "0 5 m 10 5 l S");
  set_page_entry(doc, "Contents", cos::Object(cos::Object::Array{cos::Object(first), cos::Object(second)}));
  const SnapGeometry g = collect_page_geometry(doc, 0).value();
  EXPECT_EQ(g.segments, (std::vector<Segment>{{{0, 0}, {10, 0}}}));
  EXPECT_EQ(g.unreadable, 1u);
}

SnapGeometry lines(std::vector<Segment> segments) {
  SnapGeometry g;
  for (const Segment& s : segments) {
    g.segments.push_back(s);
    g.endpoints.push_back(s.a);
    g.endpoints.push_back(s.b);
    g.midpoints.push_back({(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2});
  }
  return g;
}

// 5 from the endpoint (0, 0), 4.9 from the midpoint (5, 0).
const Point kNearMiddle{2.599, std::sqrt(25 - 2.599 * 2.599)};

TEST(Snapping, PicksTheNearestTargetByKind) {
  const SnapGeometry cross = lines({{{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}});
  SnapOptions only_paths{false, false, false, true};
  SnapOptions no_ends{false, true, true, true};
  struct Case {
    SnapGeometry geometry;
    Point cursor;
    double tolerance;
    SnapOptions options;
    std::optional<Snap> snap;
  };
  const Case cases[] = {
      {cross, {1, 1}, 6, {}, Snap{{0, 0}, std::hypot(1, 1), SnapKind::Endpoint}},
      {cross, {50, 52}, 6, {}, Snap{{50, 50}, 2, SnapKind::Midpoint}},  // both midpoints sit on the crossing
      {cross, {50, 52}, 6, {false, false, true, true}, Snap{{50, 50}, 2, SnapKind::Intersection}},
      {cross, {30, 31}, 6, {}, Snap{{30.5, 30.5}, std::hypot(0.5, 0.5), SnapKind::Path}},
      {cross, {30, 31}, 0.1, {}, std::nullopt},
      {cross, {0, 0}, 0, {}, Snap{{0, 0}, 0, SnapKind::Endpoint}},
      {cross, {0, 0.5}, 0, only_paths, std::nullopt},
      {cross, {1, 1}, 6, {false, false, false, false}, std::nullopt},
      // An endpoint at 5 loses to a midpoint at 4.9; at equal distance the
      // endpoint wins.
      {lines({{{0, 0}, {10, 0}}}),
       kNearMiddle,
       6,
       {},
       Snap{{5, 0}, std::hypot(kNearMiddle.x - 5, kNearMiddle.y), SnapKind::Midpoint}},
      {lines({{{0, 0}, {10, 0}}}), {2.5, 1}, 6, {}, Snap{{0, 0}, std::hypot(2.5, 1), SnapKind::Endpoint}},
      {lines({{{0, 0}, {10, 0}}, {{-10, 0}, {0, 0}}}), {2.5, 0}, 6, no_ends, Snap{{5, 0}, 2.5, SnapKind::Midpoint}},
      // Segments that meet at an end intersect there.
      {lines({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}),
       {9, 1},
       6,
       {false, false, true, false},
       Snap{{10, 0}, std::hypot(1, 1), SnapKind::Intersection}},
      // Collinear overlapping segments never intersect.
      {lines({{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}}), {7, 0}, 6, {false, false, true, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cursor.x << "," << c.cursor.y << " tolerance " << c.tolerance);
    const auto snap = find_snap(c.geometry, c.cursor, c.tolerance, c.options);
    ASSERT_TRUE(snap.ok());
    ASSERT_EQ(snap->has_value(), c.snap.has_value());
    if (!c.snap) continue;
    EXPECT_NEAR((*snap)->point.x, c.snap->point.x, 1e-9);
    EXPECT_NEAR((*snap)->point.y, c.snap->point.y, 1e-9);
    EXPECT_NEAR((*snap)->distance, c.snap->distance, 1e-9);
    EXPECT_EQ((*snap)->kind, c.snap->kind);
  }
}

TEST(Snapping, ChecksItsArguments) {
  const std::string tolerance = "snap tolerance must be between 0 and 10000 user units";
  const SnapGeometry g;
  for (double t : {-1.0, 10000.5, std::nan("")}) EXPECT_EQ(find_snap(g, {0, 0}, t, {}).error().fmt(), tolerance);
  EXPECT_TRUE(find_snap(g, {0, 0}, 10000, {}).ok());
  EXPECT_EQ(find_snap(g, {1e10, 0}, 1, {}).error().fmt(),
            "measurement geometry must be finite, within 1e9 user units, and have at most 2048 vertices");
}

TEST(Snapping, CrowdedAreasLimitIntersections) {
  std::vector<Segment> many;
  for (int i = 0; i < 257; ++i) many.push_back({{-10, i * 0.01}, {10, i * 0.01}});
  const SnapGeometry crowded = lines(many);
  EXPECT_TRUE(crowded.intersection_limited({0, 0}, 6));
  many.pop_back();
  EXPECT_FALSE(lines(many).intersection_limited({0, 0}, 6));
  EXPECT_FALSE(crowded.intersection_limited({100, 100}, 6));
}

TEST(Snapping, ConstrainsToMultiplesOf45Degrees) {
  struct Case {
    Point point, expected;
  };
  const double r = std::hypot(10, 3);
  const Case cases[] = {
      {{10, 3}, {r, 0}},
      {{10, 6}, {std::hypot(10, 6) / std::sqrt(2), std::hypot(10, 6) / std::sqrt(2)}},
      {{-10, -3}, {-r, 0}},
      {{0.1, -10}, {0, -std::hypot(0.1, 10)}},
  };
  for (const Case& c : cases) {
    const Point p = constrain_angle({0, 0}, c.point);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.point.x << "," << c.point.y;
    EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.point.x << "," << c.point.y;
  }
}

}  // namespace
}  // namespace vl::measure::snap
