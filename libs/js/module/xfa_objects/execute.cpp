/*
 * Runs one script against a form tree and gathers what it produced. execute creates the engine
 * context and the node context, ties them together through an XfaHost, enters a new global's realm
 * and calls evaluate_script, which installs the globals and evaluates the wrapper. The completion
 * value or the error text goes into the outcome, and finish_outcome then completes it from the
 * node context.
 */
#include "xfa_objects/execute.hpp"

#include "js/xfa/context.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/evaluate.hpp"
#include "spidermonkey/values.hpp"
#include "xfa_nodes/xfa_entry.hpp"
#include "xfa_objects/install_host.hpp"
#include "xfa_objects/xfa_host.hpp"

namespace vl::js::xfa {

namespace {

// A direct eval inside a non-strict function: `this` is the script's node,
// its var declarations stay local, and the last expression statement is
// the completion value.
constexpr std::string_view kWrapper = "(function () { return eval(__xfa_src); }).call(__xfa_this)";

}  // namespace

bool evaluate_script(JSContext* cx, const ScriptEvent& event, const DocumentInfo& document, std::size_t script_node,
                     std::string_view source, std::optional<std::string>& result, std::optional<bool>& result_flag) {
  if (!install_host(cx, event, document, script_node)) return false;
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::RootedValue value(cx);
  // The source travels as a string value and is never pasted into the wrapper, so quotes or
  // brackets in it cannot change the wrapper's own syntax. Its value must be defined before the
  // wrapper runs, because the wrapper reads it by name.
  if (!js::detail::set_text(cx, source, &value) ||
      !JS_DefineProperty(cx, global, "__xfa_src", value, JSPROP_READONLY)) {
    return false;
  }
  if (!js::detail::evaluate(cx, kWrapper, "script", &value)) return false;
  // Undefined leaves `result` unset, which keeps "no value" apart from null's empty text.
  if (value.isUndefined()) return true;
  if (value.isNull()) {
    result = std::string();
    return true;
  }
  std::string text;
  if (!js::detail::value_to_text(cx, value, text)) {
    // A conversion that throws gives the empty text; a stopped run stays
    // stopped.
    if (!JS_IsExceptionPending(cx)) return false;
    JS_ClearPendingException(cx);
    text.clear();
  }
  result = std::move(text);
  // A script ending in false gives both the text "false" and the flag false; a script ending in
  // the string "false" gives the text alone.
  if (value.isBoolean()) result_flag = value.toBoolean();
  return true;
}

XfaOutcome execute(std::string_view source, const ScriptEvent& event, const DocumentInfo& document, ScriptNode tree,
                   std::uint64_t loop_iterations, std::uint64_t recursion_depth, std::chrono::nanoseconds time_limit) {
  auto created = js::detail::Context::create(
      {std::chrono::duration_cast<std::chrono::steady_clock::duration>(time_limit), loop_iterations, recursion_depth});
  if (!created) return error_outcome(created.error());
  js::detail::Context& engine = **created;
  JSContext* cx = engine.cx();
  XfaContext context = XfaContext::create(std::move(tree), event.node_som, document);
  // The lambda holds a reference to the engine, which is declared before the context and so
  // outlives it.
  context.deadline_test = [&engine] { return engine.keep_running(); };
  XfaOutcome outcome;
  {
    XfaHost host(cx, context);
    engine.set_host(&host);
    JS::RootedObject global(cx, engine.new_global());
    if (!global) {
      outcome.error = js::detail::take_error_text(cx);
    } else {
      // evaluate_script takes its global from the current realm, so the realm has to be entered
      // first. It stays entered while the error text is read.
      JSAutoRealm realm(cx, global);
      if (!JS_GetClassObject(cx, JSProto_Proxy, &host.proxy_constructor) ||
          !evaluate_script(cx, event, document, context.script_node, source, outcome.result, outcome.result_flag)) {
        outcome.error = js::detail::take_error_text(cx);
      }
    }
    // The engine holds a bare pointer to `host`, so it is cleared on both paths before the block
    // ends and destroys the host.
    engine.set_host(nullptr);
  }
  // Also reached after a script error, so the outcome is completed from the context in that case
  // too.
  finish_outcome(context, outcome);
  return outcome;
}

}  // namespace vl::js::xfa

// The tree is moved out of the run record, so one record serves one execution.
void vl_js_xfa_execute(const vl::js::xfa::detail::XfaRun* run, vl::js::xfa::XfaOutcome* outcome) {
  *outcome = vl::js::xfa::execute(run->source, *run->event, *run->document, std::move(*run->tree), run->loop_iterations,
                                  run->recursion_depth, run->time_limit);
}
