/*
 * Turns SIGTERM and SIGHUP into a request to close the window. A detached thread waits for the
 * first of them and calls signalled(), which sets requested_ and runs the wake callback under the
 * mutex.
 */
#include "desktop/start/termination.hpp"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

#include "base/log.hpp"
#include "base/thread_name.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kLogTarget = "vellarin::start";

}  // namespace

std::shared_ptr<Termination> Termination::watch() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  // Must run before other threads start: they inherit the mask, and a thread without it would
  // still be ended by the signal.
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return nullptr;
  auto termination = std::make_shared<Termination>();
  try {
    std::thread([termination, set] {
      base::set_thread_name("vellarin-term");
      int signal = 0;
      while (::sigwait(&set, &signal) != 0) {
      }
      termination->signalled(signal);
    }).detach();
  } catch (const std::system_error& e) {
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    VL_LOG(Warn, kLogTarget,
           "SIGTERM and SIGHUP end the process at once: no thread to wait for them (" << e.what() << ")");
    return nullptr;
  }
  return termination;
}

void Termination::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
  // A signal may arrive before there is a callback; this call makes up for the wake it missed.
  if (requested_ && wake_) wake_();
}

void Termination::signalled(int signal) {
  VL_LOG(Info, kLogTarget, (signal == SIGHUP ? "SIGHUP" : "SIGTERM") << ": closing the window");
  std::lock_guard lock(mutex_);
  requested_ = true;
  if (wake_) wake_();
}

}  // namespace vl::desktop
