// The middle-button grab frame by frame: where a press starts one, what
// each frame moves, and what ends it.
#include "desktop/core/view_types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::desktop::canvas {
namespace {

// Left, top, right and bottom: x runs from 100 to 900 and y from 50 to 650, both ends counting as
// inside.
constexpr Rect kViewport = {100, 50, 900, 650};
using Point = std::array<float, 2>;
// Ordered comparisons with it are false, so a check that merely rejected positions beyond an edge
// would let it through.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// One frame's input, by default focused and on top with no button down. The tests fill it by
// position, so the order of the members matters; the conversion lets it be passed straight to pan.
struct Frame {
  std::optional<Point> pointer = std::nullopt;
  std::optional<Point> press = std::nullopt;
  bool down = false;
  bool focused = true;
  bool taken = false;
  bool on_top = true;
  operator PanInput() const {
    PanInput input;
    input.pointer = pointer;
    input.press = press;
    input.button_down = down;
    input.focused = focused;
    input.pointer_taken = taken;
    input.canvas_on_top = on_top;
    return input;
  }
};
PanInput press_at(Point at) { return Frame{at, at, true}; }
// The button is down but no press is reported, so this frame can carry on a grab but not begin
// one.
PanInput held_at(Point at) { return Frame{at, std::nullopt, true}; }

TEST(AutoScroll, APressStartsAGrabOnlyOnTheCanvasViewport) {
  const struct {
    const char* what;
    PanInput input;
    bool grabs;
  } cases[] = {
      {"inside", press_at({500, 300}), true},
      {"on the viewport's corner", press_at({100, 50}), true},
      {"on its far edge", press_at({900, 650}), true},
      {"left of it", press_at({99, 300}), false},
      {"below it", press_at({500, 651}), false},
      {"under a pop-up over the canvas", Frame{Point{500, 300}, Point{500, 300}, true, true, false, false}, false},
      {"while another widget holds the pointer", Frame{Point{500, 300}, Point{500, 300}, true, true, true}, false},
      {"at a press position that is no number", press_at({kNan, 300}), false},
      {"without the focus", Frame{Point{500, 300}, Point{500, 300}, true, false}, false},
  };
  for (const auto& c : cases) {
    AutoScroll grab;
    const Point delta = grab.pan(c.input, kViewport);
    EXPECT_EQ(grab.grabbing(), c.grabs) << c.what;
    // The middle button is the grab's in that frame, wherever it went down.
    EXPECT_TRUE(grab.consumes_input()) << c.what;
    // The press frame only sets the origin, so even a press that grabs moves nothing yet.
    EXPECT_EQ(delta, (Point{0, 0})) << c.what;
  }
}

TEST(AutoScroll, EachFrameMovesByThePointersWayAndTheReleaseFrameStillCounts) {
  AutoScroll grab;
  grab.pan(press_at({500, 300}), kViewport);
  // From (500, 300) to (510, 280) is (10, -20). The same position again then gives zero, because
  // each frame measures from the one before and not from the press.
  EXPECT_EQ(grab.pan(held_at({510, 280}), kViewport), (Point{10, -20}));
  EXPECT_EQ(grab.pan(held_at({510, 280}), kViewport), (Point{0, 0}));
  // Let go after moving on: that frame's movement, then idle.
  EXPECT_EQ(grab.pan(Frame{Point{530, 250}}, kViewport), (Point{20, -30}));
  EXPECT_FALSE(grab.grabbing());
  // The release has ended the grab, so the way from (530, 250) to (600, 100) is not counted.
  EXPECT_EQ(grab.pan(Frame{Point{600, 100}}, kViewport), (Point{0, 0}));
  EXPECT_FALSE(grab.consumes_input());
}

TEST(AutoScroll, LosingTheFocusEndsTheGrabWithoutAFinalMove) {
  AutoScroll grab;
  grab.pan(press_at({500, 300}), kViewport);
  // The pointer is (-100, -200) from the press, yet this move is dropped, unlike that of a release
  // frame.
  EXPECT_EQ(grab.pan(Frame{Point{400, 100}, std::nullopt, true, false}, kViewport), (Point{0, 0}));
  EXPECT_FALSE(grab.grabbing());
  // Focus is back and the button still down, but without a new press the grab does not resume.
  EXPECT_EQ(grab.pan(held_at({300, 100}), kViewport), (Point{0, 0}));
}

TEST(AutoScroll, APointerThatIsNoNumberMovesNothingAndKeepsTheOrigin) {
  const Point strange[] = {{kNan, 300}, {500, std::numeric_limits<float>::infinity()}};
  for (const Point at : strange) {
    AutoScroll grab;
    grab.pan(press_at({500, 300}), kViewport);
    EXPECT_EQ(grab.pan(held_at(at), kViewport), (Point{0, 0})) << at[0] << "," << at[1];
    EXPECT_TRUE(grab.grabbing());
    // Measured from the press at (500, 300), this gives (5, 10). Had the strange position become
    // the origin, the difference would not be finite.
    EXPECT_EQ(grab.pan(held_at({505, 310}), kViewport), (Point{5, 10}));
  }
  // An unknown pointer leaves the grab waiting.
  AutoScroll grab;
  grab.pan(press_at({500, 300}), kViewport);
  EXPECT_EQ(grab.pan(Frame{std::nullopt, std::nullopt, true}, kViewport), (Point{0, 0}));
  EXPECT_TRUE(grab.grabbing());
}

TEST(AutoScroll, ResetDropsTheGrab) {
  AutoScroll grab;
  grab.pan(press_at({500, 300}), kViewport);
  grab.reset();
  EXPECT_FALSE(grab.grabbing());
  EXPECT_FALSE(grab.consumes_input());
  // The button is still held 100 points right of the press, but the origin went with the grab.
  EXPECT_EQ(grab.pan(held_at({600, 300}), kViewport), (Point{0, 0}));
}

}  // namespace
}  // namespace vl::desktop::canvas
