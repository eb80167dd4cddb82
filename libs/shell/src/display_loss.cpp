#include "display_loss.hpp"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "base/log.hpp"

namespace vl::shell::detail {
namespace {

constexpr const char* kLogTarget = "vellarin_shell";
// How long another thread waits for the window's thread to meet the loss.
constexpr auto kWindowThreadWait = std::chrono::seconds(20);

// The handler the window system's library takes has no data of its own:
// what it calls is kept here, for the one window of the process.
struct LastWord {
  std::mutex mutex;
  std::function<void()> last;
  std::thread::id window_thread;
  bool ending = false;
};

LastWord& last_word() {
  static LastWord kept;
  return kept;
}

int display_lost(Display*) {
  LastWord& kept = last_word();
  std::unique_lock lock(kept.mutex);
  // The window's thread meets the same loss, and keeps the work there
  // (or does already): it ends the process when done.
  const bool other_thread = std::this_thread::get_id() != kept.window_thread && (kept.last || kept.ending);
  std::function<void()> last;
  if (!other_thread) {
    last = std::exchange(kept.last, nullptr);
    kept.ending = true;
  }
  lock.unlock();
  if (other_thread) {
    std::this_thread::sleep_for(kWindowThreadWait);
    std::_Exit(1);
  }
  VL_LOG(Error, kLogTarget, "the display went away: the run ends");
  if (last) last();
  std::_Exit(1);
}

}  // namespace

void on_display_loss(std::function<void()> last) {
  LastWord& kept = last_word();
  std::lock_guard lock(kept.mutex);
  kept.last = std::move(last);
  kept.window_thread = std::this_thread::get_id();
  XSetIOErrorHandler(display_lost);
}

void forget_display_loss() {
  LastWord& kept = last_word();
  std::lock_guard lock(kept.mutex);
  kept.last = nullptr;
}

}  // namespace vl::shell::detail
