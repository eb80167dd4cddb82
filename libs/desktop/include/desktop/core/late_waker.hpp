// Wakes the window once it exists. What is made before the first frame
// (the inbox, the pickers, the page renderers) holds this one and may wake
// it from any thread.
#pragma once

#include <memory>
#include <mutex>

#include "shell/context.hpp"

namespace vl::desktop {

class LateWaker : public shell::Waker {
 public:
  // Nothing before a window is attached.
  void wake() override;
  // The window's own waker; the first one stays, as the window does.
  void attach(const std::shared_ptr<shell::Waker>& target);

 private:
  std::mutex mutex_;
  std::shared_ptr<shell::Waker> target_;
};

}  // namespace vl::desktop
