/*
 * Turns a held button into pan distances, one call at a time. A press inside the viewport sets the
 * origin; each later call returns the movement since then and moves the origin along, until
 * release or lost focus ends the grab.
 */
#include "desktop/core/view_types.hpp"

#include <cmath>

namespace vl::desktop::canvas {

std::array<float, 2> AutoScroll::pan(const PanInput& input, const Rect& viewport) {
  // Read before the grab can end below, so the call that sees the release still reports its input
  // as consumed.
  consumes_input_ = grab_ || input.press || input.button_down;
  if (!input.focused) {
    grab_.reset();
    return {0, 0};
  }
  const bool press_usable = input.press && std::isfinite((*input.press)[0]) && std::isfinite((*input.press)[1]);
  if (press_usable && !grab_ && !input.pointer_taken && input.canvas_on_top && holds(viewport, *input.press)) {
    grab_ = input.press;
  }
  if (!grab_ || !input.pointer) return {0, 0};
  const std::array<float, 2> at = *input.pointer;
  const std::array<float, 2> delta = {at[0] - (*grab_)[0], at[1] - (*grab_)[1]};
  if (input.button_down) {
    // A pointer position that is no number is not kept as the next origin.
    if (std::isfinite(at[0]) && std::isfinite(at[1])) grab_ = at;
  } else {
    // The delta is already computed, so the last movement before release is still returned.
    grab_.reset();
  }
  if (!std::isfinite(delta[0]) || !std::isfinite(delta[1])) return {0, 0};
  return delta;
}

void AutoScroll::reset() {
  grab_.reset();
  consumes_input_ = false;
}

}  // namespace vl::desktop::canvas
