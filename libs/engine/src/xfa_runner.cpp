// The runner of one moment's form scripts: the view of the form, each
// script handed to its host under the limits of its event, the output caps
// and the closing report.
#include <utility>

#include "engine/xfa_scripts.hpp"
#include "js/xfa/run.hpp"
#include "xfa/document.hpp"
#include "xfa/limits.hpp"

namespace vl::engine::xfa {

namespace js = ::vl::js;
namespace model = ::vl::xfa::model;
namespace xscript = ::vl::xfa::script;

namespace {

// Decides which limits a script gets. The four events named here follow something the user does;
// others, such as initialize, calculate and validate, get the tighter limits below.
bool is_interactive(std::string_view event) {
  return event == "click" || event == "change" || event == "exit" || event == "enter";
}

// Translates the form model's node kind into the script host's own enum. A node without a kind
// stays without one. The return after the switch covers a value outside the listed kinds.
std::optional<js::xfa::XfaNodeKind> host_kind(const std::optional<xscript::NodeKind>& kind) {
  if (!kind) return std::nullopt;
  switch (*kind) {
    case xscript::NodeKind::Subform: return js::xfa::XfaNodeKind::Subform;
    case xscript::NodeKind::Field: return js::xfa::XfaNodeKind::Field;
    case xscript::NodeKind::ExclGroup: return js::xfa::XfaNodeKind::ExclGroup;
    case xscript::NodeKind::Draw: return js::xfa::XfaNodeKind::Draw;
    case xscript::NodeKind::Area: return js::xfa::XfaNodeKind::Area;
  }
  return std::nullopt;
}

// Puts the script's place before a message, so a note from the exit script of form.total reads
// "form.total (exit): ...".
std::string located(const ScriptEntry& entry, std::string_view text) {
  return entry.som + " (" + entry.event + "): " + std::string(text);
}

}  // namespace

// Copies a node with its whole subtree into the host's type, calling itself for each child. A new
// property that scripts should see has to be copied here as well; otherwise the host keeps its
// default.
js::xfa::ScriptNode host_node(const xscript::ScriptNode& node) {
  js::xfa::ScriptNode out;
  out.max_occurs = node.max_occurs;
  out.name = node.name;
  out.som = node.som;
  out.value = node.value;
  out.presence = node.presence;
  out.access = node.access;
  out.children.reserve(node.children.size());
  for (const xscript::ScriptNode& child : node.children) out.children.push_back(host_node(child));
  out.min_occurs = node.min_occurs;
  out.instance_index = node.index;
  out.numeric = node.numeric;
  out.repeatable = node.repeatable;
  out.kind = host_kind(node.kind);
  return out;
}

// The initialiser is positional, so its order must follow the member order of ScriptResult. The
// outcome is taken by value so that its lists and texts can be moved out.
ScriptResult script_result(js::xfa::XfaOutcome outcome) {
  return ScriptResult{std::move(outcome.changes), std::move(outcome.console_lines), std::move(outcome.notes),
                      std::move(outcome.error),   std::move(outcome.result),        outcome.abandoned,
                      outcome.result_flag};
}

// Limits on the work inside one script. Events outside is_interactive() get 100,000 loop
// iterations and a recursion depth of 64, and the remaining limits keep their defaults.
js::RunLimits event_limits(std::string_view event) {
  if (is_interactive(event)) return js::default_run_limits();
  js::RunLimits limits;
  limits.loop_iterations = 100'000;
  limits.recursion_depth = 64;
  return limits;
}

// Time limit for a single script: 3 seconds for click, change, exit and enter, 1 second for the
// rest. The runner's budget for the whole run is checked separately, before each script starts.
std::chrono::milliseconds event_time_limit(std::string_view event) {
  return std::chrono::milliseconds(is_interactive(event) ? 3000 : 1000);
}

// Null stands both for a template that cannot be parsed and for a form without scripts; a caller
// cannot tell the two apart.
std::shared_ptr<const ScriptState> new_script_state(const cos::Document& document) {
  auto form = xscript::parse_template(document);
  return form.ok() ? new_script_state(std::move(form).value()) : nullptr;
}

std::shared_ptr<const ScriptState> new_script_state(model::Template form) {
  if (!xscript::form_has_scripts(form)) return nullptr;
  return std::make_shared<const ScriptState>(ScriptState{std::move(form)});
}

// Keeps references to the document, the form and the session, so all three must outlive the
// runner. A document without readable form data starts from an empty node named "data", which lets
// the view be built all the same.
ScriptRunner::ScriptRunner(cos::Document& document, const model::Template& form, ScriptSession& session,
                           std::uint64_t budget_ms)
    : document_(document),
      form_(form),
      session_(session),
      budget_(budget_ms),
      data_(xscript::read_data(document).value_or(::vl::xfa::data::DataNode{"data", {}, {}})),
      overrides_(xscript::read_overrides(document)) {
  data_nodes_ = ::vl::xfa::data::count_nodes(data_);
}

// Builds the view on first use and keeps it in view_ for later calls. A returned reference is good
// only as long as view_ is not replaced, which is why callers copy the entries they mean to run.
const ScriptView& ScriptRunner::view() {
  if (view_) return *view_;
  const xscript::ScriptModel built = xscript::build_script_model(form_, data_, overrides_);
  ScriptView view{host_node(built.root), {}, built.truncated};
  view.scripts.reserve(built.events.size());
  for (const xscript::EventScript& e : built.events) {
    view.scripts.push_back(
        ScriptEntry{e.som, e.activity, e.script, e.message, e.language == model::Language::FormCalc, e.refuses});
  }
  // The flag makes the runner report a cut-off form once, even if the view has to be built again.
  if (view.truncated && !truncation_reported_) {
    truncation_reported_ = true;
    push_error("The form has more than " + std::to_string(::vl::xfa::kMaxScriptObjects) +
               " objects or 20000 scripted events; its scripts see only the first ones");
  }
  view_ = std::move(view);
  return *view_;
}

// Both path and event must match exactly. The entries are returned as copies, in view order, so
// they can be run while the view changes.
std::vector<ScriptEntry> ScriptRunner::scripts_for(std::string_view som, std::string_view event) {
  std::vector<ScriptEntry> out;
  for (const ScriptEntry& entry : view().scripts) {
    if (entry.som == som && entry.event == event) out.push_back(entry);
  }
  return out;
}

// Has three outcomes. An empty optional means that the script was skipped; a result with error set
// means that it ran and failed; an error status means that its changes could not be applied or
// laid out, which ends the run.
base::Result<std::optional<ScriptResult>, std::string> ScriptRunner::run_script(const ScriptEntry& entry,
                                                                                std::string_view event_data) {
  // The abandoned flag lives in the session, not in the runner. Once a script has been abandoned,
  // later runners on the same session skip their scripts too.
  if (scripts_run_ >= kMaxScriptsPerRun || budget_.expired() || session_.abandoned) {
    ++skipped_;
    return std::optional<ScriptResult>();
  }
  ++scripts_run_;
  const js::xfa::ScriptEvent event{entry.event, entry.som, std::string(event_data), ""};
  const js::xfa::DocumentInfo info{"", 0, session_.count};
  // The host takes the tree by move, so it is given a copy and the cached view stays whole for the
  // next script.
  js::xfa::ScriptNode tree = view().root;
  ScriptResult result = script_result(
      js::xfa::run_form_script(entry.formcalc ? "application/x-formcalc" : "application/x-javascript", entry.source,
                               event, info, std::move(tree), event_limits(entry.event), event_time_limit(entry.event)));
  if (result.abandoned) session_.abandoned = true;
  // The console lines move into the session's outcome, so the returned result no longer has them.
  // Its notes are copied and remain.
  for (std::string& line : result.console) push_console(std::move(line));
  result.console.clear();
  for (const std::string& note : result.notes) push_error(located(entry, note));
  // A failed script's changes are not applied, not even those it made before the error. The error
  // goes to the session and the status stays ok, so the scripts after it still run.
  if (result.error) {
    push_error(located(entry, *result.error));
    return std::optional<ScriptResult>(std::move(result));
  }
  VL_TRY(const bool wanted, apply_changes(entry, result.changes));
  // The layout is brought up to date here, before the next script starts.
  if (wanted) VL_CHECK(relayout());
  return std::optional<ScriptResult>(std::move(result));
}

// Makes one pass over the calculate scripts in view order and stores each result as the value of
// its object. It does not repeat until values settle: a script that depends on one further down
// sees that one's value from before the pass.
base::Status<std::string> ScriptRunner::run_calculations() {
  std::vector<ScriptEntry> calculations;
  for (const ScriptEntry& entry : view().scripts) {
    if (entry.event == "calculate") calculations.push_back(entry);
  }
  for (const ScriptEntry& entry : calculations) {
    VL_TRY(const std::optional<ScriptResult> result, run_script(entry, ""));
    // A script that was skipped, failed or returned nothing leaves the old value in place.
    if (!result || result->error || !result->value) continue;
    // A script that set its own value directly keeps that value.
    bool set_own = false;
    // Only a SetValue on the script's own path counts. If the script of form.total sets form.total
    // to 5 and then returns 7, the value stays 5; setting some other field does not hold back the
    // 7.
    for (const js::xfa::XfaChange& change : result->changes) {
      set_own = set_own || (change.kind == js::xfa::ChangeKind::SetValue && change.som == entry.som);
    }
    if (!set_own) set_value(entry.som, *result->value);
  }
  return base::ok_status<std::string>();
}

// The cap is measured on the session's list, so runners that share a session share the room in it.
// What does not fit is counted in dropped_, and finish() reports the number.
void ScriptRunner::push_alert(std::string text) {
  if (session_.outcome.alerts.size() < kMaxAlerts) {
    session_.outcome.alerts.push_back(std::move(text));
  } else {
    ++dropped_;
  }
}

void ScriptRunner::push_console(std::string text) {
  if (session_.outcome.console.size() < kMaxConsoleLines) {
    session_.outcome.console.push_back(std::move(text));
  } else {
    ++dropped_;
  }
}

void ScriptRunner::push_error(std::string text) {
  if (session_.outcome.errors.size() < kMaxErrors) {
    session_.outcome.errors.push_back(std::move(text));
  } else {
    ++dropped_;
  }
}

// Must be the last call of a run. It first makes up a layout that was held back, then flushes, and
// only then writes the closing messages and hands out the counts.
base::Result<ScriptCounts, std::string> ScriptRunner::finish() {
  if (relayout_capped_) {
    // The counter and the flag are reset first, so that this last relayout() is not held back by
    // the same cap.
    relayouts_ = 0;
    relayout_capped_ = false;
    VL_CHECK(relayout());
  }
  VL_CHECK(flush());
  if (skipped_ > 0) {
    std::string reason;
    // Several reasons can hold at once, and the first that matches is named: an abandoned script,
    // then the script count, then the time budget. The budget is shown in whole seconds, so 2500
    // ms would read as 2.
    if (session_.abandoned) {
      reason = "one ran too long";
    } else if (scripts_run_ >= kMaxScriptsPerRun) {
      reason = "more than " + std::to_string(kMaxScriptsPerRun) + " scripts ran";
    } else {
      reason = "the scripts took more than " + std::to_string(budget_.limit_ms() / 1000) + " seconds";
    }
    // This line and the one about dropped messages go straight into the list instead of through
    // push_error(). With the list already full, push_error() would drop the very message that
    // explains the gaps.
    session_.outcome.errors.push_back("The form's scripts were stopped: " + reason + "; " + std::to_string(skipped_) +
                                      " more were skipped");
  }
  if (dropped_ > 0) {
    session_.outcome.errors.push_back("The form's scripts produced too much output; " + std::to_string(dropped_) +
                                      " more messages were left out");
  }
  return counts_;
}

}  // namespace vl::engine::xfa
