// Grabbing the pages with the middle button: while it is held the view
// follows the pointer. The state machine without the window, kept per
// document view and fed one frame's input at a time.
#pragma once

#include <array>
#include <optional>

#include "desktop/canvas/page_layout.hpp"

namespace vl::desktop::canvas {

// One frame's input as the grab reads it (screen points).
struct PanInput {
  std::optional<std::array<float, 2>> pointer;  // where the pointer is, when known
  std::optional<std::array<float, 2>> press;    // the middle button went down there this frame
  bool button_down = false;                     // the middle button is down
  bool focused = true;                          // the window has the keyboard focus
  bool pointer_taken = false;                   // another widget holds the pointer
  bool canvas_on_top = true;                    // no window or pop-up lies over the canvas at the press
};

class AutoScroll {
 public:
  // The frame's scroll delta: how far the pointer moved since the last
  // frame while grabbing (the content follows it), else (0, 0). A grab
  // starts on a middle press inside the viewport (edges included) and
  // ends when the button is let go (after that frame's movement) or the
  // window loses the focus (without it).
  std::array<float, 2> pan(const PanInput& input, const Rect& viewport);
  // Whether the middle button is involved this frame, so the canvas's own
  // clicks, drags and selections leave the pointer alone.
  bool consumes_input() const { return consumes_input_; }
  bool grabbing() const { return grab_.has_value(); }
  // Back to idle, for a frame in which the pages cannot be grabbed.
  void reset();

 private:
  std::optional<std::array<float, 2>> grab_;  // the pointer at the last frame
  bool consumes_input_ = false;
};

}  // namespace vl::desktop::canvas
