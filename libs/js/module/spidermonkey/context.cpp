#include "spidermonkey/context.hpp"

#include <js/BuildId.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Stack.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "js/limits.hpp"

namespace vl::js::detail {

namespace {

// Contexts alive in the process, on any thread.
std::atomic<int> live_contexts{0};

// SpiderMonkey's process-wide set-up, once. It is shut down at exit (its
// helper threads hold locks its static destructors would trip on), unless a
// stopped run still works in a context: pulling the engine from under it
// would be worse.
const char* initialise_engine() {
  static const char* failure = [] {
    const char* text = JS_InitWithFailureDiagnostic();
    if (!text) {
      // Decoding the kept built-in code checks it was made by this build;
      // it never leaves the process, so one constant serves.
      JS::SetProcessBuildIdOp([](JS::BuildIdCharVector* id) { return id->append("vellarin-js", 11); });
      std::atexit([] {
        if (live_contexts.load() == 0) JS_ShutDown();
      });
    }
    return text;
  }();
  return failure;
}

// The engine's built-in code, parsed by the first context and decoded from
// this copy by every later one: parsing it costs several milliseconds, more
// than the rest of a short run. Never freed, as the engine asks.
struct BuiltInCode {
  std::mutex mutex;
  std::vector<std::uint8_t> bytes;
  std::atomic<bool> ready{false};
};

BuiltInCode& built_in_code() {
  static auto* code = new BuiltInCode;
  return *code;
}

bool keep_built_in_code(JSContext*, JS::SelfHostedCache cache) {
  BuiltInCode& code = built_in_code();
  const std::lock_guard lock(code.mutex);
  if (!code.ready.load()) {
    code.bytes.assign(cache.begin(), cache.end());
    code.ready.store(true);
  }
  return true;
}

bool init_built_in_code(JSContext* cx) {
  BuiltInCode& code = built_in_code();
  if (code.ready.load()) return JS::InitSelfHostedCode(cx, JS::SelfHostedCache(code.bytes.data(), code.bytes.size()));
  return JS::InitSelfHostedCode(cx, nullptr, &keep_built_in_code);
}

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

std::string seconds_text(std::chrono::steady_clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(d).count());
  return text;
}

}  // namespace

std::uint64_t tick_budget(std::uint64_t loop_iterations) {
  return std::max<std::uint64_t>(1, loop_iterations / kIterationsPerTick);
}

std::size_t stack_quota(std::uint64_t recursion_depth) {
  std::uint64_t levels = std::clamp<std::uint64_t>(recursion_depth, 1, kScriptStackBytes / 2 / kStackBytesPerCallLevel);
  return static_cast<std::size_t>(levels) * kStackBytesPerCallLevel;
}

base::Result<std::unique_ptr<Context>, std::string> Context::create(const Bounds& bounds) {
  if (const char* failure = initialise_engine()) {
    return base::err("the script engine could not start: " + std::string(failure));
  }
  JSContext* cx = JS_NewContext(kHeapCapBytes);
  if (!cx) return base::err(std::string("the script engine could not start: no memory for a context"));
  ++live_contexts;
  std::unique_ptr<Context> context(new Context(cx, bounds));
  JS_SetContextPrivate(cx, context.get());
  JS_SetNativeStackQuota(cx, stack_quota(bounds.recursion_depth));
  if (!init_built_in_code(cx)) {
    return base::err(std::string("the script engine could not start: its built-in code did not load"));
  }
  JS_AddInterruptCallback(cx, &Context::on_interrupt);
  JS_SetGCCallback(cx, &Context::on_collection, context.get());
  context->watchdog_ = std::thread([c = context.get()] { c->watch(); });
  return context;
}

Context::Context(JSContext* cx, const Bounds& bounds)
    : cx_(cx),
      bounds_(bounds),
      deadline_(std::chrono::steady_clock::now() + bounds.time_limit),
      tick_budget_(tick_budget(bounds.loop_iterations)) {}

Context::~Context() {
  if (watchdog_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
  }
  JS_DestroyContext(cx_);
  --live_contexts;
}

Context& Context::of(JSContext* cx) { return *static_cast<Context*>(JS_GetContextPrivate(cx)); }

JSObject* Context::new_global() {
  JS::RealmOptions options;
  return JS_NewGlobalObject(cx_, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options);
}

void Context::watch() {
  // Interrupting a running regular expression makes the engine restart it
  // with a catchable "too much recursion": the watchdog interrupts only
  // once a bound is passed, and then every tick until the script is out.
  const std::chrono::steady_clock::time_point budget_end =
      std::chrono::steady_clock::now() + kWatchdogTick * static_cast<std::int64_t>(tick_budget_);
  const bool deadline_first = deadline_ <= budget_end;
  std::unique_lock lock(mutex_);
  if (wake_.wait_until(lock, deadline_first ? deadline_ : budget_end, [this] { return finished_; })) return;
  StopReason none = StopReason::None;
  stop_.compare_exchange_strong(none, deadline_first ? StopReason::Deadline : StopReason::LoopBudget);
  do {
    JS_RequestInterruptCallback(cx_);
  } while (!wake_.wait_for(lock, kWatchdogTick, [this] { return finished_; }));
}

bool Context::keep_running() {
  if (stop_.load() != StopReason::None) return false;
  if (std::chrono::steady_clock::now() >= deadline_) {
    stop_ = StopReason::Deadline;
    return false;
  }
  return true;
}

bool Context::on_interrupt(JSContext* cx) { return of(cx).stop_.load() == StopReason::None; }

void Context::on_collection(JSContext* cx, JSGCStatus status, JS::GCReason, void* data) {
  // The engine's own cap refuses allocations at kHeapCapBytes, after ever
  // more frequent collections: stop the run before it crawls there.
  if (status != JSGC_END || JS_GetGCParameter(cx, JSGC_BYTES) <= kHeapCapBytes - kHeapCapBytes / 8) return;
  StopReason none = StopReason::None;
  static_cast<Context*>(data)->stop_.compare_exchange_strong(none, StopReason::Heap);
  JS_RequestInterruptCallback(cx);
}

std::string Context::stop_text(StopReason reason) const {
  switch (reason) {
    case StopReason::Deadline:
      return "the script ran longer than " + seconds_text(bounds_.time_limit) + " s and was stopped";
    case StopReason::LoopBudget:
      return "the script ran past its limit of " + std::to_string(bounds_.loop_iterations) +
             " loop iterations and was stopped";
    case StopReason::Heap:
      return "the script used more than " + std::to_string(kHeapCapBytes >> 20) + " MiB and was stopped";
    case StopReason::None: break;
  }
  return "the script was stopped by the script engine";
}

}  // namespace vl::js::detail
