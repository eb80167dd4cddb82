// One script-engine context for one run, made and destroyed on the run's
// thread (a SpiderMonkey context is bound to the thread that made it), with
// the run's bounds: loop iterations and call depth, counted; the heap cap;
// and a deadline as the backstop for what counting cannot see.
//
// Counting: an interrupt is kept pending while the script runs, so the
// engine calls back at every loop head and every function entry. Each call
// back counts one iteration, looks at the heap and, when the call depth
// could have reached the limit since it was last measured, measures it.
// Built-ins the engine restarts on an interrupt (regular expressions) run
// as an uncounted section. A watchdog thread interrupts the script once the
// deadline has passed. The call back ends the run uncatchably.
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

enum class StopReason { None, Deadline, Iterations, Recursion, Heap };

struct Bounds {
  std::chrono::steady_clock::duration time_limit;
  std::uint64_t loop_iterations;
  std::uint64_t recursion_depth;
};

// The native stack quota for a recursion limit: the backstop for calls
// made inside uncounted sections.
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
  // A new global object with the standard classes, in a new realm, its
  // regular-expression methods and text builders made fit for counting.
  JSObject* new_global();

  // The run's host data, owned by the caller.
  void set_host(void* host) { host_ = host; }
  void* host() const { return host_; }

  // For host functions with long loops, every few thousand steps: each
  // look counts as one loop iteration; false once a bound is passed (the
  // caller then returns false with no exception, ending the run).
  bool keep_running();
  // A call into the host counts as one function call: false once the
  // iterations are spent (the run then ends as keep_running's does).
  bool count_host_call();
  StopReason stop_reason() const { return stop_.load(); }
  // What stopped the run, as the outcome's error says it.
  std::string stop_text(StopReason reason) const;

  // Stops the run for that reason (the first reason given wins).
  void stop(StopReason reason);
  // What the run holds, in bytes: the engine's collected heap and what the
  // process's allocator gave out since the run began (the memory the
  // engine's texts, arrays and buffers own is allocated there).
  std::uint64_t heap_bytes() const;
  // Built-ins that run uncounted nest these; the end of the outermost
  // section counts again and measures the depth at the next call back.
  void begin_uncounted();
  void end_uncounted();
  // For a script function called from inside an uncounted section.
  int suspend_uncounted();
  void resume_uncounted(int sections);

 private:
  Context(JSContext* cx, const Bounds& bounds);
  static bool on_interrupt(JSContext* cx);
  // Scripted frames on the stack, at most the limit plus one.
  std::uint64_t call_depth();
  static void on_collection(JSContext* cx, JSGCStatus status, JS::GCReason reason, void* data);
  void watch();

  JSContext* cx_;
  Bounds bounds_;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<StopReason> stop_{StopReason::None};
  std::uint64_t allocated_at_start_ = 0;
  // Call backs so far, each one loop head or function entry.
  std::uint64_t iterations_ = 0;
  // Call backs left before the depth may have passed the limit.
  std::uint64_t until_depth_check_ = 1;
  int uncounted_sections_ = 0;
  void* host_ = nullptr;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
  std::thread watchdog_;
};

}  // namespace vl::js::detail
