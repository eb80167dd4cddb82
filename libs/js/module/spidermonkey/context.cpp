#include "spidermonkey/context.hpp"

#include <js/BuildId.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/SavedFrameAPI.h>
#include <js/Stack.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "js/limits.hpp"
#include "spidermonkey/metered_natives.hpp"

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

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count (g++ ships no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the process's allocator has given out and not taken back. Under
// AddressSanitizer its own allocator serves malloc, and glibc's figures
// stay still.
std::uint64_t allocated_bytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Looking at the allocator costs about a microsecond: once every this many
// call backs, and after every collection.
constexpr std::uint64_t kCallBacksPerHeapCheck = 64;

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

std::string seconds_text(std::chrono::steady_clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(d).count());
  return text;
}

// 1000000 as "1,000,000".
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

std::size_t stack_quota(std::uint64_t recursion_depth) {
  std::uint64_t levels = std::clamp<std::uint64_t>(recursion_depth, 1, kScriptStackBytes / 2 / kStackBytesPerCallLevel);
  return static_cast<std::size_t>(levels) * kStackBytesPerCallLevel;
}

base::Result<std::unique_ptr<Context>, std::string> Context::create(const Bounds& bounds) {
  if (const char* failure = initialise_engine()) {
    return base::err("the script engine could not start: " + std::string(failure));
  }
  // The engine's own cap on its collected heap lies above the run's cap on
  // everything it holds, so that the run's stop comes first.
  JSContext* cx = JS_NewContext(2 * kHeapCapBytes);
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
      allocated_at_start_(allocated_bytes()) {}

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
  JS::RootedObject global(cx_, JS_NewGlobalObject(cx_, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (!global) return nullptr;
  JSAutoRealm realm(cx_, global);
  if (!install_metered_natives(cx_, global)) return nullptr;
  // The first call back of the run arms the counting.
  JS_RequestInterruptCallback(cx_);
  return global;
}

void Context::watch() {
  std::unique_lock lock(mutex_);
  if (wake_.wait_until(lock, deadline_, [this] { return finished_; })) return;
  stop(StopReason::Deadline);
  // Until the script is out: an interrupt that lands in an uncounted
  // section is taken there without ending it.
  do {
    JS_RequestInterruptCallback(cx_);
  } while (!wake_.wait_for(lock, kWatchdogTick, [this] { return finished_; }));
}

void Context::stop(StopReason reason) {
  StopReason none = StopReason::None;
  stop_.compare_exchange_strong(none, reason);
}

std::uint64_t Context::heap_bytes() const {
  const std::uint64_t allocated = allocated_bytes();
  const std::uint64_t grown = allocated > allocated_at_start_ ? allocated - allocated_at_start_ : 0;
  return JS_GetGCParameter(cx_, JSGC_BYTES) + grown;
}

void Context::begin_uncounted() { ++uncounted_sections_; }

void Context::end_uncounted() {
  if (--uncounted_sections_ > 0) return;
  // Calls made inside the section went uncounted: measure at once.
  until_depth_check_ = 1;
  JS_RequestInterruptCallback(cx_);
}

int Context::suspend_uncounted() {
  const int sections = uncounted_sections_;
  uncounted_sections_ = 0;
  until_depth_check_ = 1;
  JS_RequestInterruptCallback(cx_);
  return sections;
}

void Context::resume_uncounted(int sections) { uncounted_sections_ = sections; }

std::uint64_t Context::call_depth() {
  // Built-in (self-hosted) frames are left out of the count, so capture
  // room for as many of them as script frames.
  const std::uint64_t limit = bounds_.recursion_depth;
  const auto room = static_cast<std::uint32_t>(std::min<std::uint64_t>(2 * limit + 4, 1u << 20));
  JS::RootedObject frame(cx_);
  if (!JS::CaptureCurrentStack(cx_, &frame, JS::StackCapture(JS::MaxFrames(room)))) {
    JS_ClearPendingException(cx_);
    return 0;
  }
  std::uint64_t depth = 0;
  // The outermost frame is the script itself, not a call.
  JS::RootedObject parent(cx_);
  while (frame && depth <= limit + 1) {
    ++depth;
    if (JS::GetSavedFrameParent(cx_, nullptr, frame, &parent, JS::SavedFrameSelfHosted::Exclude) !=
        JS::SavedFrameResult::Ok) {
      break;
    }
    frame = parent;
  }
  return depth == 0 ? 0 : depth - 1;
}

bool Context::count_host_call() {
  if (++iterations_ <= bounds_.loop_iterations) return true;
  stop(StopReason::Iterations);
  return false;
}

bool Context::keep_running() {
  if (stop_.load() != StopReason::None) return false;
  // A host function's long work counts one iteration per look.
  if (!count_host_call()) return false;
  if (std::chrono::steady_clock::now() >= deadline_) {
    stop_ = StopReason::Deadline;
    return false;
  }
  return true;
}

bool Context::on_interrupt(JSContext* cx) {
  Context& context = of(cx);
  if (context.stop_.load() != StopReason::None) return false;
  if (++context.iterations_ % kCallBacksPerHeapCheck == 0 && context.heap_bytes() > kHeapCapBytes) {
    context.stop(StopReason::Heap);
    return false;
  }
  // Not armed again inside a section: the section's end arms it.
  if (context.uncounted_sections_ > 0) return true;
  if (context.iterations_ > context.bounds_.loop_iterations) {
    context.stop(StopReason::Iterations);
    return false;
  }
  // Each call back enters at most one frame, so the depth cannot pass the
  // limit before as many call backs as it lay below it.
  if (--context.until_depth_check_ == 0) {
    const std::uint64_t depth = context.call_depth();
    if (depth > context.bounds_.recursion_depth) {
      context.stop(StopReason::Recursion);
      return false;
    }
    context.until_depth_check_ = context.bounds_.recursion_depth + 1 - depth;
  }
  JS_RequestInterruptCallback(cx);
  return true;
}

void Context::on_collection(JSContext* cx, JSGCStatus status, JS::GCReason, void* data) {
  auto* context = static_cast<Context*>(data);
  if (status != JSGC_END || context->heap_bytes() <= kHeapCapBytes) return;
  context->stop(StopReason::Heap);
  JS_RequestInterruptCallback(cx);
}

std::string Context::stop_text(StopReason reason) const {
  switch (reason) {
    case StopReason::Deadline:
      return "the script ran longer than " + seconds_text(bounds_.time_limit) + " s and was stopped";
    case StopReason::Iterations:
      return "the script ran more than " + grouped(bounds_.loop_iterations) + " loop iterations";
    case StopReason::Recursion:
      return "the script called functions more than " + grouped(bounds_.recursion_depth) + " deep";
    case StopReason::Heap: return "the script used more than " + std::to_string(kHeapCapBytes >> 20) + " MB of memory";
    case StopReason::None: break;
  }
  return "the script was stopped by the script engine";
}

}  // namespace vl::js::detail
