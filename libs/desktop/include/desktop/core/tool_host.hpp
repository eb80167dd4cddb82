// The canvas's current on-page tool, and the one the held Space bar stands
// in for while the hand tool borrows the pointer.
#pragma once

#include <optional>

#include "desktop/canvas/quick_tool.hpp"

namespace vl::desktop {

class ToolHost {
 public:
  QuickTool& current() { return current_; }
  const QuickTool& current() const { return current_; }
  // The tool to go back to when Space is released; none when not held.
  std::optional<QuickTool>& held() { return held_; }

 private:
  QuickTool current_;
  std::optional<QuickTool> held_;
};

}  // namespace vl::desktop
