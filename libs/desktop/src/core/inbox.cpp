/*
 * Hands results over to the code that owns the interface state. post queues a delivery under the
 * mutex and calls the wake function; drain takes the whole queue and delivers it in order of
 * arrival. A delivery stamped for a document is used only if that document is still there and
 * unchanged.
 */
#include "desktop/core/inbox.hpp"

#include <exception>

#include "base/log.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/tabs.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kLogTarget = "vellarin";

void report_failure(Ctx& ctx, std::string_view message) {
  VL_LOG(Error, kLogTarget, "a result failed as it was used: " << message);
  ctx.notices().notify("That didn't work: an internal error stopped it ({m}).", {{"m", message}});
}

}  // namespace

void Inbox::post(Delivery delivery) {
  {
    std::lock_guard lock(mutex_);
    arrived_.push_back(std::move(delivery));
  }
  // Called after the lock is released, so the wake function may itself use the inbox.
  if (wake_) wake_();
}

void Inbox::drain(Ctx& ctx) {
  std::vector<Delivery> arrived;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that deliveries run without the lock. One posted meanwhile waits for the next
    // drain.
    arrived.swap(arrived_);
  }
  for (Delivery& delivery : arrived) deliver(ctx, std::move(delivery));
}

void Inbox::deliver(Ctx& ctx, Delivery delivery) {
  if (delivery.taking) delivery.taking();
  if (delivery.stamp && !ctx.engine().document(delivery.stamp->document)) {
    // Its document is gone: nothing is left to tell about it.
  } else if (delivery.stamp && !ctx.tabs().still_same(delivery.stamp)) {
    ctx.notices().notify(delivery.changed.empty()
                             ? "The document changed while you were choosing a file, so nothing was changed."
                             : delivery.changed,
                         {});
  } else if (delivery.use) {
    try {
      delivery.use(ctx);
    } catch (const std::exception& e) {
      // An exception let through would end the loop in drain and lose the rest of the batch.
      report_failure(ctx, e.what());
    } catch (...) {
      report_failure(ctx, "unknown error");
    }
  }
  // Runs for dropped and failed deliveries as well as used ones.
  if (delivery.taken) delivery.taken();
}

std::size_t Inbox::waiting() const {
  std::lock_guard lock(mutex_);
  return arrived_.size();
}

}  // namespace vl::desktop
