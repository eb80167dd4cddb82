// The script host module's run: a context on the script thread, the host
// state, the globals and the event, the evaluation, the outcome.
#include "host_entry.hpp"

#include <js/Conversions.h>

#include "base/utf8.hpp"
#include "host/globals.hpp"
#include "host/host_state.hpp"
#include "js/limits.hpp"
#include "spidermonkey/context.hpp"
#include "spidermonkey/evaluate.hpp"
#include "spidermonkey/values.hpp"
#include "thread/script_thread.hpp"

namespace vl::js {

namespace {

// The document's opening is the one run in which its document scripts act;
// in every other run they only define what the event's script calls.
bool is_opening(const EventSpec& event) { return event.type == "Doc" && event.name == "Open"; }

// Each document script in turn; one that throws does not keep the next
// from running. At the opening the first error is the run's; otherwise
// what they showed, printed, asked for or changed is forgotten, as it
// happened when the document opened. False when a bound stopped the run.
bool evaluate_document_scripts(JSContext* cx, const EventSpec& event, const std::vector<std::string>& document_scripts,
                               const std::vector<FieldSnapshot>& fields, detail::HostState& host,
                               ScriptOutcome& outcome) {
  JS::RootedValue value(cx);
  for (const std::string& document_script : document_scripts) {
    if (detail::evaluate(cx, document_script, "document script", &value)) continue;
    if (!JS_IsExceptionPending(cx)) return false;
    std::string error = detail::take_error_text(cx);
    if (is_opening(event) && !outcome.error) outcome.error = std::move(error);
  }
  if (!is_opening(event)) host.forget_effects(fields);
  return true;
}

// Steps of the run that can fail; false leaves the error in the context.
bool evaluate_with_event(JSContext* cx, std::string_view script, const EventSpec& event,
                         const std::vector<std::string>& document_scripts, const std::vector<FieldSnapshot>& fields,
                         detail::HostState& host, ScriptOutcome& outcome) {
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  if (!detail::install_globals(cx, global)) return false;
  JS::RootedObject event_object(cx, detail::event_object(cx, event));
  if (!event_object || !JS_DefineProperty(cx, global, "event", event_object, JSPROP_ENUMERATE)) return false;
  if (!evaluate_document_scripts(cx, event, document_scripts, fields, host, outcome)) return false;
  JS::RootedValue value(cx);
  if (!detail::evaluate(cx, script, "script", &value)) return false;
  if (!value.isUndefined()) {
    std::string text;
    if (!detail::value_to_text(cx, value, text)) return false;
    outcome.result = std::move(text);
  }
  if (!JS_GetProperty(cx, event_object, "rc", &value)) return false;
  outcome.rc = JS::ToBoolean(value);
  if (!JS_GetProperty(cx, event_object, "value", &value) || !detail::value_to_text(cx, value, outcome.value)) {
    return false;
  }
  return JS_GetProperty(cx, event_object, "change", &value) && detail::value_to_text(cx, value, outcome.change);
}

void run_on_script_thread(std::string_view script, const EventSpec& event, const DocumentSnapshot& document,
                          const std::vector<FieldSnapshot>& fields, const std::vector<std::string>& document_scripts,
                          const RunLimits& limits, std::chrono::milliseconds time_limit, const FormRules* rules,
                          ScriptOutcome& outcome) {
  auto context = detail::Context::create({time_limit, limits.loop_iterations, limits.recursion_depth});
  if (!context) {
    outcome = detail::error_outcome(event, context.error());
    return;
  }
  JSContext* cx = (*context)->cx();
  detail::HostState host;
  host.set_fields(fields);
  host.document = document;
  host.rules = rules;
  (*context)->set_host(&host);
  {
    JS::RootedObject global(cx, (*context)->new_global());
    if (!global) {
      outcome.error = detail::take_error_text(cx);
    } else {
      JSAutoRealm realm(cx, global);
      if (!evaluate_with_event(cx, script, event, document_scripts, fields, host, outcome)) {
        outcome.error = detail::take_error_text(cx);
      }
    }
  }
  (*context)->set_host(nullptr);
  outcome.messages = std::move(host.messages);
  outcome.console_lines = std::move(host.console_lines);
  // A run that a bound stopped or an error ended did not finish what it set
  // out to do: nothing it changed or asked for is kept, only what it showed.
  if ((*context)->stop_reason() == detail::StopReason::None && !outcome.error) {
    outcome.actions = std::move(host.actions);
    for (std::size_t index : host.changed) outcome.changed_fields.push_back(host.fields[index]);
  }
  outcome.notes = host.notes();
  if (outcome.result) {
    bool cut = false;
    outcome.result = detail::cut_text(std::move(*outcome.result), kMaxResultChars, cut);
    if (cut) {
      outcome.notes.push_back("the script's result was longer than " + std::to_string(kMaxResultChars) +
                              " characters; it was cut");
    }
  }
}

}  // namespace

}  // namespace vl::js

void vl_js_run_document_script(const vl::js::detail::HostRun* run, vl::js::ScriptOutcome* outcome) {
  using namespace vl::js;
  const EventSpec& event = *run->event;
  outcome->value = event.value;
  outcome->change = event.change;
  outcome->rc = true;
  auto end = detail::run_on_thread("vellarin-js", kScriptStackBytes, [&] {
    run_on_script_thread(run->script, event, *run->document, *run->fields, *run->document_scripts, run->limits,
                         run->time_limit, run->rules, *outcome);
  });
  if (!end) *outcome = detail::error_outcome(event, "the script engine could not start: " + end.error());
  if (end && *end == detail::ThreadEnd::Threw) {
    *outcome = detail::error_outcome(event, "the script stopped with an internal error");
  }
}
