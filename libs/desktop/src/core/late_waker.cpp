/*
 * Forwards wake to the first target attached; until then a wake is dropped, not remembered.
 */
#include "desktop/core/late_waker.hpp"

namespace vl::desktop {

void LateWaker::wake() {
  std::lock_guard lock(mutex_);
  if (target_) target_->wake();
}

void LateWaker::attach(const std::shared_ptr<shell::Waker>& target) {
  std::lock_guard lock(mutex_);
  if (!target_) target_ = target;
}

}  // namespace vl::desktop
