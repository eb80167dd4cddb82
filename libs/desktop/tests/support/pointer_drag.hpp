// A drag with the primary button as the window system sends it, for the
// test windows of the application and of units alike.
#pragma once

#include <array>

#include "shell/event.hpp"

namespace vl::desktop::test {

// Pressed at `from`, moved to `to` in four steps and let go, each batch
// handed to `send`, which draws its frames.
template <class Send>
void drag_pointer(Send&& send, std::array<float, 2> from, std::array<float, 2> to) {
  send(shell::Batch{shell::PointerMoved{from[0], from[1]}});
  send(shell::Batch{shell::PointerButtonEvent{from[0], from[1], shell::PointerButton::Primary, true, {}}});
  for (int step = 1; step <= 4; ++step) {
    const float t = static_cast<float>(step) / 4;
    send(shell::Batch{shell::PointerMoved{from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t}});
  }
  send(shell::Batch{shell::PointerButtonEvent{to[0], to[1], shell::PointerButton::Primary, false, {}}});
}

}  // namespace vl::desktop::test
