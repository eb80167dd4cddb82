// One script-engine context for one run, made and destroyed on the run's
// thread (a SpiderMonkey context is bound to the thread that made it), with
// the run's bounds: a deadline, a budget of watchdog ticks standing for the
// loop-iteration limit, a native stack quota standing for the recursion
// limit, and the heap cap. A watchdog thread interrupts the script once
// a bound is passed; the interrupt callback then ends the run, uncatchably,
// also inside regular expressions, join and sort.
//
// Thread-safety: used only on the thread that made it.
#pragma once

#include <jsapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/result.hpp"

namespace vl::js::detail {

enum class StopReason { None, Deadline, LoopBudget, Heap };

struct Bounds {
  std::chrono::steady_clock::duration time_limit;
  std::uint64_t loop_iterations;
  std::uint64_t recursion_depth;
};

// The watchdog ticks a loop-iteration limit allows (at least one).
std::uint64_t tick_budget(std::uint64_t loop_iterations);
// The native stack quota for a recursion limit.
std::size_t stack_quota(std::uint64_t recursion_depth);

class Context {
 public:
  // JS_Init runs once per process, on first use.
  static base::Result<std::unique_ptr<Context>, std::string> create(const Bounds& bounds);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The Context of a SpiderMonkey context made here.
  static Context& of(JSContext* cx);

  JSContext* cx() const { return cx_; }
  // A new global object with the standard classes, in a new realm.
  JSObject* new_global();

  // The run's host data, owned by the caller.
  void set_host(void* host) { host_ = host; }
  void* host() const { return host_; }

  // For host functions with long loops: false once a bound is passed (the
  // caller then returns false with no exception, ending the run).
  bool keep_running();
  StopReason stop_reason() const { return stop_.load(); }
  // What stopped the run, as the outcome's error says it.
  std::string stop_text(StopReason reason) const;

 private:
  Context(JSContext* cx, const Bounds& bounds);
  static bool on_interrupt(JSContext* cx);
  static void on_collection(JSContext* cx, JSGCStatus status, JS::GCReason reason, void* data);
  void watch();

  JSContext* cx_;
  Bounds bounds_;
  std::chrono::steady_clock::time_point deadline_;
  std::uint64_t tick_budget_;
  std::atomic<StopReason> stop_{StopReason::None};
  void* host_ = nullptr;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
  std::thread watchdog_;
};

}  // namespace vl::js::detail
