/*
 * Logs at trace level how many milliseconds after static initialisation each startup phase was
 * first reached, one line per name. The "frame presented" phase waits until "texture up" has been
 * reported, and a flag then lets later frames return at once.
 */
#include "base/start_trace.hpp"

#include <atomic>
#include <chrono>
#include <iomanip>
#include <mutex>
#include <set>
#include <string>

#include "base/log.hpp"

namespace vl::base::start_trace {
namespace {

constexpr const char* kLogTarget = "vellarin::start";

// Static initialisation runs before main, after the program's libraries
// were loaded: the nearest point to the process's start a clock can see.
const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();

std::mutex seen_mutex;
std::set<std::string, std::less<>> seen;
std::atomic<bool> texture_up{false};
std::atomic<bool> all_presented{false};

bool first_time(std::string_view name) {
  std::lock_guard lock(seen_mutex);
  // emplace reports whether the name was new, so of several threads reporting one phase exactly
  // one logs it.
  return seen.emplace(name).second;
}

double elapsed_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - process_start).count();
}

}  // namespace

void phase(std::string_view name) {
  if (!log::enabled(log::Level::Trace, kLogTarget)) return;
  // Asked after the level check, so a name is not used up while tracing is off.
  if (!first_time(name)) return;
  if (name == "texture up") texture_up.store(true, std::memory_order_release);
  VL_LOG(Trace, kLogTarget, name << " at " << std::fixed << std::setprecision(1) << elapsed_ms() << " ms");
}

void presented() {
  if (all_presented.load(std::memory_order_acquire) || !log::enabled(log::Level::Trace, kLogTarget)) return;
  phase("first frame");
  // Frames shown before the texture is up get no further than "first frame", and the next call
  // tries again.
  if (!texture_up.load(std::memory_order_acquire)) return;
  phase("frame presented");
  all_presented.store(true, std::memory_order_release);
}

}  // namespace vl::base::start_trace
