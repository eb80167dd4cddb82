// The whole program under a test shell, for tests that drive a dialog or a
// prompt through its buttons as a user would.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop::test {

class WholeApp : public ::testing::Test {
 protected:
  // Frames until none is due.
  void pump() {
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
  }
  // The enabled button of that label clicked, then the frames it asks for.
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app, label);
    ASSERT_TRUE(id) << "no button " << label;
    shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    pump();
  }

  shell::TestShell shell;
  App app{register_units};
};

}  // namespace vl::desktop::test
