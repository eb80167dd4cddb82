// What plugs into every frame before and after it is drawn: automation
// reads the events as they come and the tree the frame drew.
#pragma once

#include <vector>

#include "desktop/a11y.hpp"
#include "shell/context.hpp"

namespace vl::desktop {

class FramePlugin {
 public:
  virtual ~FramePlugin() = default;
  virtual void input_hook(shell::Context& context, std::vector<shell::Event>& events) = 0;
  virtual void output_hook(shell::Context& context, const a11y::Tree& tree) = 0;
};

}  // namespace vl::desktop
