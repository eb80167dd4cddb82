// Measurement edits and reads through the engine: each edit one undo step
// under its label, the listing and the scale read from the session's
// current state, points carried between the displayed page and page space.
#include <gtest/gtest.h>

#include <regex>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

using test::text;

struct Session {
  Engine engine;
  DocumentId id = 0;

  Session() { id = engine.open("a.pdf", std::nullopt, test::pages_pdf({"0 0 m 100 0 l S"}), std::nullopt).value(); }
  // Looks the document up again on each call, so reads made after an edit or an undo see the state
  // at that moment.
  const Document& doc() const { return *engine.document(id); }
  // Flattens the outcome to one string: "ok", or the message of the refusal.
  std::string apply(Edit edit) { return text(engine.apply(id, std::move(edit))); }
  std::vector<measure::Measurement> listed() const { return doc().measurements().value().measurements; }
};

Measure measure(measure::Kind kind, std::vector<measure::Point> points) {
  measure::MeasureRequest r;
  r.kind = kind;
  r.points = std::move(points);
  // One point is 1/72 inch, so 72 points read as 1.00 in.
  r.scale = measure::Scale::per_point(1.0 / 72, "in", 2).value();
  r.author = "Ann";
  return Measure{std::move(r)};
}

TEST(MeasureEdits, EachMeasurementIsOneUndoStep) {
  Session s;
  struct Case {
    measure::Kind kind;
    std::vector<measure::Point> points;
    std::string label;
    std::string reading;
  };
  // The perimeter is an open path: 72 + 144 = 216 points, or 3.00 in, without the side back to the
  // start. The area is closed: the triangle holds 144 * 72 / 2 = 5184 square points, and 72 * 72 =
  // 5184 make one square inch.
  const Case cases[] = {
      {measure::Kind::Distance, {{100, 100}, {172, 100}}, "Measure distance", "1.00 in"},
      {measure::Kind::Perimeter, {{0, 0}, {72, 0}, {72, 144}}, "Measure perimeter", "3.00 in"},
      {measure::Kind::Area, {{0, 0}, {144, 0}, {144, 72}}, "Measure area", "1.00 in^2"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(s.apply(measure(c.kind, c.points)), "ok");
    EXPECT_EQ(s.doc().undo_label(), c.label);
    // back() on an empty list is undefined, so the test stops here if nothing was listed.
    ASSERT_FALSE(s.listed().empty());
    EXPECT_EQ(s.listed().back().reading.label, c.reading);
    EXPECT_TRUE(std::regex_match(s.listed().back().id, std::regex("[0-9a-f-]{36}"))) << s.listed().back().id;
  }
  EXPECT_EQ(s.listed().size(), 3u);
  EXPECT_EQ(text(s.engine.undo(s.id)), "Measure area");
  EXPECT_EQ(s.listed().size(), 2u);

  // A refusal records nothing.
  EXPECT_EQ(s.apply(measure(measure::Kind::Distance, {{0, 0}, {1, 0}, {2, 0}})), "distance needs exactly two points");
  // The area was undone above, so the perimeter is the newest step; a recorded refusal would have
  // replaced its label.
  EXPECT_EQ(s.doc().undo_label(), "Measure perimeter");
}

TEST(MeasureEdits, AScaleIsAViewportOfThePage) {
  Session s;
  const measure::Scale metres = measure::Scale::per_point(0.01, "m", 1).value();
  ASSERT_EQ(s.apply(SetMeasurementScale{"Plan", metres, 0, {0, 0, 300, 300}}), "ok");
  EXPECT_EQ(s.doc().undo_label(), "Set measurement scale");
  EXPECT_EQ(s.doc().page_scale(0, {10, 10}).value(), metres);
  // A point outside the 300 by 300 viewport falls back to a scale in inches.
  EXPECT_EQ(s.doc().page_scale(0, {400, 400})->unit, "in");
  // Left and right are both 10, so the rectangle has no width.
  EXPECT_EQ(s.apply(SetMeasurementScale{"Plan", metres, 0, {10, 10, 10, 300}}),
            "viewport needs a positive rectangle and a name of at most 256 bytes");
  // The undo reaches the accepted scale directly, which shows that the refused one left no step.
  EXPECT_EQ(text(s.engine.undo(s.id)), "Set measurement scale");
  EXPECT_EQ(s.doc().page_scale(0, {10, 10})->unit, "in");
}

TEST(MeasureEdits, ReadsOfTheSession) {
  Session s;
  // Page space counts y upwards from the bottom of a page 792 points high: 792 - 92 = 700, with x
  // unchanged.
  EXPECT_EQ(s.doc().page_point_to_pdf(0, {100, 92}).value(), (measure::Point{100, 700}));
  EXPECT_EQ(s.doc().pdf_point_to_page(0, {100, 700}).value(), (measure::Point{100, 92}));
  EXPECT_EQ(s.doc().page_point_to_pdf(1, {0, 0}).error(), "measurement page does not exist");
  const measure::snap::SnapGeometry g = s.doc().snap_geometry(0).value();
  EXPECT_EQ(g.segments.size(), 1u);
}

}  // namespace
}  // namespace vl::engine
