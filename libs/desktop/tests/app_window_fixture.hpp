// The application under a test window, for tests that drive it with input
// events and look at what it keeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "desktop/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/pointer_drag.hpp"

namespace vl::desktop::test {

// Pumps until every page on screen in the active tab has its image and
// nothing is asked for; false when that never came.
inline bool pump_until_drawn(shell::TestShell& shell, App& app) {
  shell.request_repaint();
  for (int wait = 0; wait < 3000; ++wait) {
    const DocView& view = *app.active_view();
    const bool drawn = !view.pages_on_screen.empty() && view.images.submitted().empty() &&
                       std::all_of(view.pages_on_screen.begin(), view.pages_on_screen.end(),
                                   [&](const PageOnScreen& p) { return view.images.pages().contains(p.page); });
    if (drawn && !shell.frame_due()) return true;
    if (!shell.pump(app)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class AppWindowFixture : public ::testing::Test {
 protected:
  explicit AppWindowFixture(float pixels_per_point = 1) : shell_({1440, 920}, pixels_per_point) {}

  // Draws frames until the application asks for no more.
  void settle() {
    shell_.request_repaint();
    shell_.pump_until_idle(app_, 20);
  }
  void send(const shell::Batch& events) {
    shell_.send(events);
    settle();
  }
  // The primary button pressed, moved in four steps and let go, a frame each.
  void drag(std::array<float, 2> from, std::array<float, 2> to) {
    drag_pointer([this](const shell::Batch& events) { send(events); }, from, to);
  }

  shell::TestShell shell_;
  App app_{register_units};
};

}  // namespace vl::desktop::test
