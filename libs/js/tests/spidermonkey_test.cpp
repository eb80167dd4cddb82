// The script engine under the run's bounds: the watchdog stops runaway
// scripts inside the engine's own natives (regular expressions, join,
// sort), also past a finally; Proxy traps and direct eval work as the XFA
// host needs them; errors read as their display texts.
#include <gtest/gtest.h>

#include <js/Proxy.h>
#include <jsfriendapi.h>

#include <chrono>
#include <string>

#include "js/limits.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/evaluate.hpp"
#include "spidermonkey/values.hpp"
#include "thread/script_thread.hpp"

namespace vl::js::detail {
namespace {

using namespace std::chrono_literals;

struct Ran {
  bool ok = false;
  std::string text;  // the result, or the error's display text
  StopReason stop = StopReason::None;
  std::chrono::steady_clock::duration took{};
};

using Setup = void (*)(JSContext*, JS::HandleObject global);

// Runs the script in a new context on a new large-stack thread.
Ran run(const std::string& script, Bounds bounds, Setup setup = nullptr) {
  Ran ran;
  auto end = run_on_thread("vellarin-js-test", kScriptStackBytes, [&] {
    const auto start = std::chrono::steady_clock::now();
    auto context = Context::create(bounds);
    ASSERT_TRUE(context) << context.error();
    JSContext* cx = (*context)->cx();
    {
      JS::RootedObject global(cx, (*context)->new_global());
      ASSERT_TRUE(global);
      JSAutoRealm realm(cx, global);
      if (setup) setup(cx, global);
      JS::RootedValue result(cx);
      ran.ok = evaluate(cx, script, "test.js", &result) && value_to_text(cx, result, ran.text);
      if (!ran.ok) ran.text = take_error_text(cx);
      ran.stop = (*context)->stop_reason();
    }
    ran.took = std::chrono::steady_clock::now() - start;
  });
  EXPECT_TRUE(end && *end == ThreadEnd::Returned);
  return ran;
}

constexpr Bounds kGenerous{10s, 1'000'000'000'000, 256};

// Each would run for seconds or minutes; a deadline of 0.3 s stops each
// inside the native that holds the time. The bound asserted is generous:
// the point is the stop and its reason, not the precision.
TEST(SpiderMonkey, DeadlineStopsRunawayScriptsInsideNatives) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"endless loop", "while (true) {}"},
      {"catastrophic regex", "/(a+)+b/.test('" + std::string(30, 'a') + "')"},
      {"big join", "for (;;) new Array(2e7).join('ab')"},
      {"sort of 1e6",
       "var a = []; for (var i = 0; i < 1e6; i++) a.push(String(Math.random()));"
       "for (;;) a.slice().sort()"},
      {"loop in finally", "try { throw 1 } catch (e) {} finally { while (true) {} }"},
      {"finally after the stop", "try { while (true) {} } finally { while (true) {} }"},
      {"catch cannot keep it", "for (;;) { try { while (true) {} } catch (e) {} }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bounds bounds = kGenerous;
    bounds.time_limit = 300ms;
    Ran ran = run(c.script, bounds);
    EXPECT_FALSE(ran.ok);
    EXPECT_EQ(ran.stop, StopReason::Deadline);
    EXPECT_EQ(ran.text, "the script ran longer than 0.3 s and was stopped");
    EXPECT_LT(ran.took, 8s);
  }
}

TEST(SpiderMonkey, RegexAloneIsStoppedMidMatch) {
  // One call of the matcher, no loop around it: only an interrupt inside
  // the regular-expression engine can end it.
  Bounds bounds = kGenerous;
  bounds.time_limit = 200ms;
  Ran ran = run("/(a+)+b/.test('" + std::string(40, 'a') + "')", bounds);
  EXPECT_EQ(ran.stop, StopReason::Deadline);
  EXPECT_LT(ran.took, 8s);
}

// Loop iterations and call depth are counted, whatever the machine's load;
// the heap cap holds for what the engine's objects own; each stop names
// its limit. Regular expressions keep working under the counting.
TEST(SpiderMonkey, LimitsAreCountedAndNamed) {
  const std::string kIterations = "the script ran more than 1,000,000 loop iterations";
  const std::string kDepth = "the script called functions more than 256 deep";
  const std::string kMemory = "the script used more than 256 MB of memory";
  const std::string kRecursive = "function g(n) { return n ? g(n - 1) + 1 : 0 } ";
  const struct {
    const char* what;
    std::string script;
    StopReason stop;
    std::string text;  // the result, or the stop's message
  } table[] = {
      {"loop under the limit", "var n = 0; for (var i = 0; i < 900000; i++) n++; n", StopReason::None, "900000"},
      {"loop over the limit", "for (var i = 0; i < 2000000; i++) {} i", StopReason::Iterations, kIterations},
      {"catching cannot reset the count", "for (;;) { try { while (true) {} } catch (e) {} }", StopReason::Iterations,
       kIterations},
      {"256 nested calls", kRecursive + "g(255)", StopReason::None, "255"},
      {"257 nested calls", kRecursive + "g(256)", StopReason::Recursion, kDepth},
      {"deep recursion", kRecursive + "g(5000)", StopReason::Recursion, kDepth},
      {"runaway recursion", "function f() { return f() + 1 } f()", StopReason::Recursion, kDepth},
      {"recursion in a replacer", kRecursive + "'a'.replace(/a/, function () { return g(5000) })",
       StopReason::Recursion, kDepth},
      {"regex in a loop", "var r = 0; for (var i = 0; i < 1000; i++) r += /a+b/.test('aaaaaaac') ? 0 : 1; r",
       StopReason::None, "1000"},
      {"regex methods",
       "['a-b-c'.replace(/-/g, function (m) { return '+' }), 'a1b22'.split(/\\d+/), "
       "'x9y'.match(/\\d/)[0], 'aXbX'.search(/b/), [...'a1a2'.matchAll(/a(\\d)/g)].length].join('|')",
       StopReason::None, "a+b+c|a,b,|9|2|2"},
      {"endless replacer", "'ab'.replace(/a/, function () { while (true) {} })", StopReason::Iterations, kIterations},
      {"a one-gigabyte text", "var s = 'x'.repeat(2 ** 30 - 1000); s.toUpperCase().length", StopReason::Heap, kMemory},
      {"padding", "'x'.padStart(2 ** 29).length", StopReason::Heap, kMemory},
      {"a text joined in place", "var s = 'x'; for (var i = 0; i < 29; i++) s += s; s.toUpperCase().length",
       StopReason::Heap, kMemory},
      {"case conversions", "['Ab'.toUpperCase(), 'Ab'.toLowerCase(), '\\u0041\\u030a'.normalize().length].join('|')",
       StopReason::None, "AB|ab|1"},
      {"typed arrays", "var keep = []; for (var i = 0; i < 4; i++) keep.push(new Uint8Array(1e8))", StopReason::Heap,
       kMemory},
      {"arrays", "var big = new Array(1e5).fill(1.5), keep = []; for (;;) keep.push(big.slice())", StopReason::Heap,
       kMemory},
      {"objects",
       "var text = '[' + '{\"a\": [1, 2, 3], \"b\": \"x\"},'.repeat(1e5) + '0]', keep = [];"
       "for (;;) keep.push(JSON.parse(text))",
       StopReason::Heap, kMemory},
      {"a text built in place still converts once",
       "var n = { valueOf() { return ++calls } }, calls = 0; "
       "'ab'.repeat(n) + calls",
       StopReason::None, "ab1"},
  };
  for (const auto& row : table) {
    Bounds bounds = kGenerous;
    bounds.loop_iterations = 1'000'000;
    Ran ran = run(row.script, bounds);
    EXPECT_EQ(ran.stop, row.stop) << row.what;
    EXPECT_EQ(ran.ok, row.stop == StopReason::None) << row.what;
    EXPECT_EQ(ran.text, row.text) << row.what;
  }
}

TEST(SpiderMonkey, LimitsComeFromTheBounds) {
  Bounds bounds = kGenerous;
  bounds.loop_iterations = 100'000;
  bounds.recursion_depth = 64;
  EXPECT_EQ(run("while (true) {}", bounds).text, "the script ran more than 100,000 loop iterations");
  EXPECT_EQ(run("function f(n) { return n ? f(n - 1) : 0 } f(63)", bounds).text, "0");
  EXPECT_EQ(run("function f(n) { return n ? f(n - 1) : 0 } f(64)", bounds).text,
            "the script called functions more than 64 deep");
}

TEST(SpiderMonkey, ErrorDisplayTexts) {
  const struct {
    const char* script;
    const char* text;
  } table[] = {
      {"throw new TypeError('no field named Foo')", "TypeError: no field named Foo"},
      {"null.x", "TypeError: null has no properties"},
      {"var = 1", "SyntaxError: missing variable name"},
      {"undefinedName", "ReferenceError: undefinedName is not defined"},
      // A numeric separator before a character past ASCII, or before a
      // byte that is no UTF-8: the engine's reading of UTF-8 source never
      // ended there, and no deadline reaches its reading.
      {"1_\xC3\xA9", "SyntaxError: underscore can appear only between digits, not after the last digit in a number"},
      {"0x1_\xFF", "TypeError: malformed UTF-8 character sequence at offset 4"},
  };
  for (const auto& row : table) {
    Ran ran = run(row.script, kGenerous);
    EXPECT_FALSE(ran.ok);
    EXPECT_EQ(ran.text, row.text) << row.script;
  }
}

TEST(SpiderMonkey, HostTypeErrorIsCatchableAndReadsAsTypeError) {
  auto setup = [](JSContext* cx, JS::HandleObject global) {
    JS_DefineFunction(
        cx, global, "fail", [](JSContext* cx, unsigned, JS::Value*) { return type_error(cx, "no field named Foo"); }, 0,
        0);
  };
  EXPECT_EQ(run("fail()", kGenerous, setup).text, "TypeError: no field named Foo");
  EXPECT_EQ(run("try { fail() } catch (e) { e instanceof TypeError && e.message }", kGenerous, setup).text,
            "no field named Foo");
}

TEST(SpiderMonkey, LoneSurrogatesBecomeReplacementCharacters) {
  Ran ran = run("'a\\uD800b\\uDC00'", kGenerous);
  EXPECT_EQ(ran.text,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(run("'\\uD83D\\uDE00'", kGenerous).text, "\xF0\x9F\x98\x80");
}

// A Proxy whose get, set and has traps are native functions: the shape the
// XFA host gives node objects.
TEST(SpiderMonkey, ProxyWithNativeTraps) {
  auto setup = [](JSContext* cx, JS::HandleObject global) {
    JS::RootedObject handler(cx, JS_NewPlainObject(cx));
    JS_DefineFunction(
        cx, handler, "get",
        [](JSContext* cx, unsigned argc, JS::Value* vp) {
          JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
          std::string name;
          if (!value_to_text(cx, args.get(1), name)) return false;
          return set_text(cx, "got " + name, args.rval());
        },
        3, 0);
    JS_DefineFunction(
        cx, handler, "set",
        [](JSContext* cx, unsigned argc, JS::Value* vp) {
          JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
          JS::RootedObject target(cx, &args.get(0).toObject());
          JS::RootedValue count(cx);
          if (!JS_GetProperty(cx, target, "sets", &count)) return false;
          count.setInt32(count.isInt32() ? count.toInt32() + 1 : 1);
          args.rval().setBoolean(JS_SetProperty(cx, target, "sets", count));
          return true;
        },
        4, 0);
    JS_DefineFunction(
        cx, handler, "has",
        [](JSContext* cx, unsigned argc, JS::Value* vp) {
          JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
          std::string name;
          if (!value_to_text(cx, args.get(1), name)) return false;
          args.rval().setBoolean(name == "rawValue");
          return true;
        },
        2, 0);
    JS::RootedObject target(cx, JS_NewPlainObject(cx));
    JS_DefineProperty(cx, global, "target", target, 0);
    JS::RootedValue handler_value(cx, JS::ObjectValue(*handler));
    JS_DefineProperty(cx, global, "handler", handler_value, 0);
  };
  EXPECT_EQ(run("var p = new Proxy(target, handler); p.x = 1; p.y = 2;"
                "[p.rawValue, 'rawValue' in p, 'other' in p, target.sets].join('|')",
                kGenerous, setup)
                .text,
            "got rawValue|true|false|2");
}

// The XFA wrapper: a direct eval inside a function called with a chosen
// this keeps the script's var declarations local.
TEST(SpiderMonkey, DirectEvalInsideCallKeepsVarLocal) {
  Ran ran =
      run("var node = { name: 'field1' }; var src = 'var local = this.name; local + \"!\"';"
          "var r = (function () { return eval(src); }).call(node); r + '|' + typeof local",
          kGenerous);
  EXPECT_EQ(ran.text, "field1!|undefined");
}

// JS_Init once per process, a new context on a new thread per run: runs
// one after another share nothing.
TEST(SpiderMonkey, ContextPerRunSharesNothing) {
  EXPECT_EQ(run("var kept = 1; typeof kept", kGenerous).text, "number");
  EXPECT_EQ(run("typeof kept", kGenerous).text, "undefined");
  EXPECT_EQ(run("Array.prototype.join = null; 1", kGenerous).text, "1");
  EXPECT_EQ(run("[1, 2].join('-')", kGenerous).text, "1-2");
}

}  // namespace
}  // namespace vl::js::detail
