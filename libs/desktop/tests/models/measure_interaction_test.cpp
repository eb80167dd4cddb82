// The measuring tool's interaction on a page drawn with a 2-inch square:
// clicks, keys and double clicks turned into vertices, a finished
// measurement queued as one edit, a calibration that only fills the page
// length, snapping to the square's corners and the notices of refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "desktop/models/page_interaction.hpp"
#include "desktop/models/scale_inputs.hpp"
#include "engine/engine.hpp"
#include "measure/annotation.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop::measure_ui {
namespace {

using measure::Point;

// The square's corners, in page space.
constexpr double kLeft = 100, kRight = 244;

// The sides run from 100 to 244, which is 144 points, or 2 inches at 72 points to the inch. Each
// string handed to content_pdf makes one page.
engine::FileBytes square_pdf() {
  return std::make_shared<const base::ReadOnlyBytes>(
      testkit::content_pdf({"100 100 m 244 100 l 244 244 l 100 244 l h S"}));
}

// One user action on the page; at is in page space.
struct Action {
  // Hover sets none of the input flags in act(), so it stands for a frame in which the pointer
  // only rests at a place.
  enum Kind { Click, DoubleClick, Enter, Escape, Backspace, Hover } kind = Click;
  Point at{};
  bool shift = false;
};
Action click(double x, double y) { return {Action::Click, {x, y}}; }

class MeasureInteraction : public ::testing::Test {
 protected:
  // Each test gets its own engine and state. A failed assertion here keeps the test body from
  // running, so document() is not called without an opened file.
  void SetUp() override {
    auto opened = engine_.open_bytes("square.pdf", square_pdf());
    ASSERT_TRUE(opened.ok());
    id_ = opened.value();
  }
  const engine::Document& document() { return *engine_.document(id_); }
  // The page shown at one screen point per page point, top-left at 0, 0.
  PageInput input_at(Point p, std::uint64_t page = 0) {
    PageInput input;
    input.page = page;
    input.placement.rect = {0, 0, 612, 792};
    input.placement.size = {612, 792};
    // Turns page space into screen space: page (100, 100) becomes screen (100, 692). The cast to
    // float loses digits, which is why tests with fractional results compare with a tolerance.
    input.pointer = std::array<float, 2>{static_cast<float>(p.x), static_cast<float>(792 - p.y)};
    return input;
  }
  PageOutcome act(const Action& action, MeasureTool tool) {
    PageInput input = input_at(action.at);
    input.shift = action.shift;
    // A double click sets both flags in the same frame, so the code under test sees a click and a
    // double click together.
    input.clicked = action.kind == Action::Click || action.kind == Action::DoubleClick;
    input.double_clicked = action.kind == Action::DoubleClick;
    input.enter = action.kind == Action::Enter;
    input.escape = action.kind == Action::Escape;
    input.backspace = action.kind == Action::Backspace;
    return interact(document(), input, tool, "Tester");
  }
  // One frame; a finished measurement's edit is kept in pending_.
  PageOutcome interact(const engine::Document& document, const PageInput& input, MeasureTool tool,
                       std::string_view author) {
    PageOutcome outcome = page_interaction(state_, document, input, tool, author);
    // Kept only when there is one, so a measurement finished halfway through run() is still here
    // after later frames that return no edit.
    if (outcome.edit) pending_ = outcome.edit;
    return outcome;
  }
  // Plays one frame per action on the same state_ and returns the last outcome alone. What earlier
  // frames did is read from state_ and pending_.
  PageOutcome run(const std::vector<Action>& actions, MeasureTool tool) {
    PageOutcome last;
    for (const Action& a : actions) last = act(a, tool);
    return last;
  }

  engine::Engine engine_;
  engine::DocumentId id_ = 0;
  MeasureState state_;
  std::optional<engine::Edit> pending_;
};

TEST(MeasureTool, NamesAndKeysGoBothWays) {
  for (const MeasureTool tool :
       {MeasureTool::Distance, MeasureTool::Perimeter, MeasureTool::Area, MeasureTool::Calibrate}) {
    EXPECT_EQ(parse(name(tool)), tool);
    // The payload is the enumerator's own number, so the valid values are 0 to 3 and 4 is the
    // first one refused.
    EXPECT_EQ(from_payload(static_cast<std::uint64_t>(tool)), tool);
  }
  // Calibrating has no kind of its own: it measures a distance, and the result is used
  // differently.
  EXPECT_EQ(kind(MeasureTool::Calibrate), measure::Kind::Distance);
  EXPECT_EQ(kind(MeasureTool::Area), measure::Kind::Area);
  // Names must match exactly: neither capitals nor spaces around them are forgiven.
  for (const std::string_view key : {"Distance", " area", "area ", "", "scale"}) EXPECT_FALSE(parse(key)) << key;
  EXPECT_FALSE(from_payload(4));
}

TEST_F(MeasureInteraction, ClicksKeysAndDoubleClicksMakeVerticesAndFinish) {
  struct Case {
    const char* name;
    MeasureTool tool;
    std::vector<Action> actions;
    std::size_t vertices;                 // left in progress
    std::optional<std::size_t> measured;  // vertices of the queued measurement
    std::optional<std::string> notice;
  };
  // The click at (153, 302) is about 3.6 points from the first vertex. With three vertices it
  // closes the area and adds nothing, and with two it becomes the third. The double click repeats
  // the last point, so the perimeter keeps 3 vertices. A refused Enter leaves the vertices in
  // place and sets the notice, so the user can carry on.
  const Case cases[] = {
      {"a distance finishes on the second click", MeasureTool::Distance, {click(150, 300), click(200, 300)}, 0, 2, {}},
      {"one click leaves a distance open", MeasureTool::Distance, {click(150, 300)}, 1, {}, {}},
      {"the same point twice adds one vertex", MeasureTool::Perimeter, {click(150, 300), click(150, 300)}, 1, {}, {}},
      {"a double click finishes a perimeter",
       MeasureTool::Perimeter,
       {click(150, 300), click(200, 300), click(200, 350), {Action::DoubleClick, {200, 350}}},
       0,
       3,
       {}},
      {"Enter finishes a perimeter",
       MeasureTool::Perimeter,
       {click(150, 300), click(200, 300), {Action::Enter}},
       0,
       2,
       {}},
      {"a perimeter of one vertex needs two",
       MeasureTool::Perimeter,
       {click(150, 300), {Action::Enter, {150, 300}}},
       1,
       {},
       "This measurement needs at least 2 points."},
      {"an area of two vertices needs three",
       MeasureTool::Area,
       {click(150, 300), click(200, 300), {Action::Enter, {200, 300}}},
       2,
       {},
       "This measurement needs at least 3 points."},
      {"a click near the first vertex closes an area",
       MeasureTool::Area,
       {click(150, 300), click(200, 300), click(200, 350), click(153, 302)},
       0,
       3,
       {}},
      {"with two vertices a click near the first adds one",
       MeasureTool::Area,
       {click(150, 300), click(200, 300), click(153, 302)},
       3,
       {},
       {}},
      {"Escape cancels", MeasureTool::Perimeter, {click(150, 300), click(200, 300), {Action::Escape}}, 0, {}, {}},
      {"Backspace removes the last vertex",
       MeasureTool::Perimeter,
       {click(150, 300), click(200, 300), {Action::Backspace, {210, 310}}},
       1,
       {},
       {}},
      {"a calibration adds nothing", MeasureTool::Calibrate, {click(150, 300), click(222, 300)}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from nothing, so no vertices, notice or edit leak in from the row before.
    // With snapping off, vertices land exactly where the row clicks.
    state_ = MeasureState{};
    state_.snapping = false;
    pending_.reset();
    run(c.actions, c.tool);
    EXPECT_EQ(state_.vertices.size(), c.vertices);
    EXPECT_EQ(state_.notice, c.notice);
    // Both sides must agree here, because the lines below read c.measured as soon as there is a
    // pending edit.
    ASSERT_EQ(pending_.has_value(), c.measured.has_value());
    if (!pending_) continue;
    const auto* measured = std::get_if<engine::Measure>(&pending_->value());
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->measurement.points.size(), *c.measured);
    EXPECT_EQ(measured->measurement.kind, kind(c.tool));
    EXPECT_EQ(measured->measurement.author, "Tester");
    EXPECT_EQ(measured->measurement.style, measure::measurement_style());
    // Finishing also lets go of the page, so the next measurement can begin on any page.
    EXPECT_FALSE(state_.measured_page);
  }
}

TEST_F(MeasureInteraction, ACalibrationFillsThePageLengthOnly) {
  state_.snapping = false;
  run({click(150, 300), click(222, 300)}, MeasureTool::Calibrate);
  // The clicks are 222 - 150 = 72 points apart. Whole numbers survive the cast to float, which
  // allows so tight a tolerance.
  EXPECT_NEAR(state_.page_length, 72, 1e-9);
  EXPECT_FALSE(pending_);
  EXPECT_TRUE(state_.vertices.empty());
}

TEST_F(MeasureInteraction, SnappingTakesTheSquaresCornerAndTheReadingFollowsTheCursor) {
  // A pointer 3 points off the corner snaps onto it (6 screen points at 1:1).
  const PageOutcome hovered = act({Action::Hover, {kLeft + 3, kLeft - 2}}, MeasureTool::Distance);
  // The tool claims the pointer from the first hover, before there is anything to draw.
  EXPECT_TRUE(hovered.used);
  EXPECT_TRUE(hovered.overlay.path.empty());  // nothing drawn before the first click
  act(click(kLeft + 3, kLeft - 2), MeasureTool::Distance);
  ASSERT_EQ(state_.vertices.size(), 1u);
  // The pointer was at (103, 98). The vertex stored is the corner itself, so the measurement does
  // not carry the 3.6 points of aiming error.
  EXPECT_EQ(state_.vertices[0], (Point{kLeft, kLeft}));
  // The live reading is the library's of the vertex and the snapped cursor.
  const PageOutcome moving = act({Action::Hover, {kRight - 2, kLeft + 1}}, MeasureTool::Distance);
  ASSERT_TRUE(moving.overlay.snap);
  EXPECT_EQ(moving.overlay.snap->second, measure::snap::SnapKind::Endpoint);
  ASSERT_EQ(moving.overlay.path.size(), 2u);
  // The overlay is in screen space: the path ends at the corner (244, 100), drawn at (244, 692),
  // and not at the pointer's (242, 101).
  EXPECT_FLOAT_EQ(moving.overlay.path[1][0], kRight);
  EXPECT_FLOAT_EQ(moving.overlay.path[1][1], 792 - kLeft);
  const Point ends[] = {{kLeft, kLeft}, {kRight, kLeft}};
  const auto expected = measure::compute_reading(measure::Kind::Distance, ends, *state_.scale);
  ASSERT_TRUE(expected.ok());
  ASSERT_TRUE(state_.live_reading);
  EXPECT_EQ(*state_.live_reading, expected.value());
  // The corners are 144 points apart, which makes 2 inches before any other scale is set.
  EXPECT_EQ(state_.live_reading->label, "2.00 in");
  ASSERT_TRUE(moving.overlay.reading);
  EXPECT_EQ(moving.overlay.reading->second, "2.00 in");
  // Off the drawing nothing snaps.
  EXPECT_FALSE(act({Action::Hover, {400, 600}}, MeasureTool::Distance).overlay.snap);
}

TEST_F(MeasureInteraction, ShiftTurnsTheSegmentToFortyFiveDegrees) {
  state_.snapping = false;
  // The pointer is about 6 degrees above the horizontal, nearest to 0, so the segment is laid
  // flat. Its full length of about 100.5 is kept, not the horizontal part of 100, and it ends near
  // (400.5, 300).
  run({click(300, 300), {Action::Click, {400, 310}, true}}, MeasureTool::Distance);
  ASSERT_TRUE(pending_);
  const auto& points = std::get<engine::Measure>(pending_->value()).measurement.points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[1].y, 300, 1e-4);  // the pointer is a float
  EXPECT_NEAR(points[1].x, 300 + std::hypot(100, 10), 1e-4);
}

TEST_F(MeasureInteraction, AnotherPageOrToolStartsAgain) {
  engine::Engine engine;
  // The fixture's file has a single page, so this test opens one with two empty pages in an engine
  // of its own. The measuring state is still the fixture's.
  auto two = engine.open_bytes("two.pdf", std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({"", ""})));
  ASSERT_TRUE(two.ok());
  const engine::Document& document = *engine.document(two.value());
  state_.snapping = false;
  PageInput first = input_at({100, 100}, 0);
  first.clicked = true;
  interact(document, first, MeasureTool::Perimeter, "");
  PageInput second = input_at({120, 100}, 0);
  second.clicked = true;
  interact(document, second, MeasureTool::Perimeter, "");
  ASSERT_EQ(state_.vertices.size(), 2u);
  // A click on the next page starts a measurement there.
  PageInput other = input_at({50, 50}, 1);
  other.clicked = true;
  interact(document, other, MeasureTool::Perimeter, "");
  EXPECT_EQ(state_.measured_page, 1u);
  // The two vertices from page 0 are gone, and the click that changed page already counts as the
  // first vertex on the new one.
  EXPECT_EQ(state_.vertices.size(), 1u);
  // Another tool drops it.
  interact(document, input_at({60, 60}, 1), MeasureTool::Area, "");
  // No click is needed: one frame with a different tool is enough to drop the vertices. None of
  // the measurements dropped this way is queued.
  EXPECT_TRUE(state_.vertices.empty());
  EXPECT_FALSE(pending_);
}

TEST_F(MeasureInteraction, TheScaleInputsBecomeAViewportEdit) {
  state_.page_length = 10;
  state_.unit = "m";
  fill_scale_inputs(state_, document(), 0);
  // The values set above are there to be overwritten, which shows that filling replaces what was
  // typed before.
  EXPECT_EQ(state_.page_length, 72);  // an inch of the page in inches
  EXPECT_NEAR(state_.real_distance, 1, 1e-12);
  EXPECT_EQ(state_.unit, "in");
  EXPECT_EQ(state_.precision, 2);

  // From here 36 points stand for 3 m, or 12 points to the metre. The half inch measured below is
  // those same 36 points and must read 3.
  state_.page_length = 36;
  state_.real_distance = 3;
  state_.unit = "m";
  state_.viewport_name = "Plan";
  auto whole = scale_edit(state_, document(), 0);
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole.value().area, (cos::Rect{0, 0, 612, 792}));
  EXPECT_EQ(whole.value().name, "Plan");
  EXPECT_EQ(whole.value().page, 0u);
  const Point half_inch[] = {{0, 0}, {36, 0}};
  auto reading = measure::compute_reading(measure::Kind::Distance, half_inch, whole.value().scale);
  ASSERT_TRUE(reading.ok());
  EXPECT_NEAR(reading.value().value, 3, 1e-12);
  EXPECT_EQ(reading.value().unit, "m");
  // A typed rectangle, in displayed page points from the top-left corner.
  state_.entire_page = false;
  // Read as x, y, width and height from the top left, and used only because entire_page is off.
  // Left is 72 and right 72 + 144 = 216, while top is 792 - 72 = 720 and bottom 720 - 72 = 648.
  state_.viewport_rect = {72, 72, 144, 72};
  auto typed = scale_edit(state_, document(), 0);
  ASSERT_TRUE(typed.ok());
  EXPECT_EQ(typed.value().area, (cos::Rect{72, 648, 216, 720}));
  // What the library refuses comes back as its text.
  state_.unit = "";
  // The other inputs are still the valid ones from above, so the empty unit is the sole cause of
  // the refusal.
  auto refused = scale_edit(state_, document(), 0);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "unit labels must be 1 to 24 printable characters");
}

TEST_F(MeasureInteraction, TheVertexListStopsAtItsBound) {
  state_.snapping = false;
  for (int i = 0; i < 2060; ++i) {
    // A point equal to the last one adds no vertex, so every click has to differ from the one
    // before: x moves by 1 and y by 0.25. The perimeter tool is used because it does not finish on
    // a plain click.
    act(click(50 + (i % 400), 50 + i / 400.0 * 100), MeasureTool::Perimeter);
  }
  // The last 12 of the 2060 clicks add nothing, and the vertices already placed stay.
  EXPECT_EQ(state_.vertices.size(), 2048u);
}

}  // namespace
}  // namespace vl::desktop::measure_ui
