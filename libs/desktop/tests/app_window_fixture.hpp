// The application under a test window, for tests that drive it with input
// events and look at what it keeps.
#pragma once

#include <gtest/gtest.h>

#include "desktop/app.hpp"
#include "shell/test_shell.hpp"

namespace vl::desktop::test {

class AppWindowFixture : public ::testing::Test {
 protected:
  // Draws frames until the application asks for no more.
  void settle() {
    shell_.request_repaint();
    shell_.pump_until_idle(app_, 20);
  }
  void send(const shell::Batch& events) {
    shell_.send(events);
    settle();
  }

  shell::TestShell shell_;
  App app_;
};

}  // namespace vl::desktop::test
