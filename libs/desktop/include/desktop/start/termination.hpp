// SIGTERM (a session ending, systemd, kill) and SIGHUP (the terminal or
// the session gone) end the window as its close does, without the save
// prompt: the unsaved documents are written to recovery copies for the
// next start, and the settings and instance files are taken care of on
// the way out. The signals are waited for on a thread of its own, so
// nothing runs in a signal handler.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace vl::desktop {

class Termination {
 public:
  // Blocks both signals in the calling thread, and so in every thread
  // started after it, and waits for them on a thread of its own; none when
  // they could not be taken over (they then end the process as before).
  // Call it before any other thread starts.
  static std::shared_ptr<Termination> watch();

  bool requested() const { return requested_.load(); }
  // Runs when the signal comes (a wake of the window's loop); at once when
  // it came already.
  void set_wake(std::function<void()> wake);

 private:
  void signalled(int signal);

  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::function<void()> wake_;
};

}  // namespace vl::desktop
