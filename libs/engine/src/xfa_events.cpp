// The three moments a form's scripts run (opening, after a fill, a click),
// each ending with the calculate pass, and what the engine says about them.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "engine/xfa_scripts.hpp"
#include "xfa/document.hpp"
#include "xfa/form.hpp"
#include "xfa/script_model.hpp"
#include "xfa/som.hpp"

namespace vl::engine::xfa {

namespace model = ::vl::xfa::model;

// Builds a summary from the non-zero counts, in the order values, rows, objects. A count of 1
// picks the singular wording. With values = 1, rows = 2 and objects = 0 the result is "1 field
// value, 2 added or removed rows". All counts at zero give an empty string, so a caller can test
// for "nothing changed" with empty().
std::string describe_changes(const ScriptCounts& counts) {
  std::string out;
  const auto part = [&](std::uint64_t n, const char* one, const char* many) {
    if (n == 0) return;
    out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  part(counts.values, "field value", "field values");
  part(counts.rows, "added or removed row", "added or removed rows");
  part(counts.objects, "shown, hidden or locked object", "shown, hidden or locked objects");
  return out;
}

// Runs the initialize and docReady scripts, then the calculate pass, and returns the counts from
// finish(). A script that fails on its own is only reported in the session; an error returned from
// here means that the runner itself could not go on.
base::Result<ScriptCounts, std::string> run_open_scripts(cos::Document& document, const model::Template& form,
                                                         ScriptSession& session) {
  // A form whose scripts all wait for a fill or a click has nothing to run
  // now: the script view and the data it is built from are not needed.
  static constexpr std::array<std::string_view, 3> kOpeningEvents = {"initialize", "docReady", "calculate"};
  if (!::vl::xfa::script::form_has_scripts(form, kOpeningEvents)) return ScriptCounts{};
  ScriptRunner runner(document, form, session, kOpenBudgetMs);
  // The entries are copied out first, because run_script() asks for view() again while the loop is
  // running. The loop must not depend on references into that cached view.
  std::vector<ScriptEntry> opening;
  for (const ScriptEntry& entry : runner.view().scripts) {
    // Both events go into one list in the order of the view, so a docReady script of an early
    // object can run before an initialize script of a later one.
    if (entry.event == "initialize" || entry.event == "docReady") opening.push_back(entry);
  }
  for (const ScriptEntry& entry : opening) VL_CHECK(runner.run_script(entry, ""));
  VL_CHECK(runner.run_calculations());
  return runner.finish();
}

// For each name the order is change, exit, validate. The calculate pass runs once, after the last
// name, so that it works on the outcome of all the edits. A name with no path in the form is
// passed over.
base::Status<std::string> run_edit_scripts(cos::Document& document, const model::Template& form,
                                           const std::vector<std::string>& names, ScriptSession& session) {
  ScriptRunner runner(document, form, session, kOpenBudgetMs);
  for (const std::string& name : names) {
    const std::optional<std::string> som = runner.som_of(name);
    if (!som) continue;
    const auto info = runner.value_map().find(name);
    // A field without an entry in the value map hands its scripts an empty string.
    const std::string event_data = info == runner.value_map().end() ? std::string() : field_value_text(info->second);
    for (const char* event : {"change", "exit"}) {
      for (const ScriptEntry& entry : runner.scripts_for(*som, event)) VL_CHECK(runner.run_script(entry, event_data));
    }
    for (const ScriptEntry& entry : runner.scripts_for(*som, "validate")) {
      VL_TRY(const std::optional<ScriptResult> result, runner.run_script(entry, event_data));
      if (!result) continue;
      // A validate script that breaks counts as a failed check, just like one that answers false.
      const bool failed = result->error || result->verdict == false;
      // An empty or blank value is not held against the field, so a user can clear it even when
      // its check would fail on nothing.
      if (!failed || base::utf8::trim(event_data).empty()) continue;
      // Refusing returns an ok status but leaves before run_calculations() and finish(). The
      // caller has to look at session.refused to tell a dropped edit from a kept one. A check that
      // does not refuse only adds an alert, and the run goes on.
      if (entry.refuses) {
        // The edit is dropped: nothing more of this run is kept.
        session.refused = name + ": " + entry.message.value_or("the value is not valid");
        return base::ok_status<std::string>();
      }
      runner.push_alert(entry.message.value_or(name + ": the value is not valid"));
    }
  }
  VL_CHECK(runner.run_calculations());
  VL_CHECK(runner.finish());
  return base::ok_status<std::string>();
}

// Runs the scripts one object has for one event. Unlike the other two moments, having no script
// here is an error, since the caller asked for a particular one.
base::Status<std::string> run_event(cos::Document& document, const model::Template& form, std::string_view som,
                                    std::string_view event, ScriptSession& session) {
  ScriptRunner runner(document, form, session, kClickBudgetMs);
  const std::vector<ScriptEntry> scripts = runner.scripts_for(som, event);
  if (scripts.empty()) return base::err(std::string(som) + " has no " + std::string(event) + " script");
  for (const ScriptEntry& entry : scripts) VL_CHECK(runner.run_script(entry, ""));
  // The calculate pass gets a budget of its own, so the time the click scripts used does not count
  // against it.
  runner.replace_budget(kOpenBudgetMs);
  VL_CHECK(runner.run_calculations());
  VL_CHECK(runner.finish());
  return base::ok_status<std::string>();
}

// Searches the path-to-name map backwards, from the full field name to its path. If several paths
// lead to the same name, the first one in the map's order is returned.
std::optional<std::string> som_for_field(const cos::Document& document, std::string_view field_name) {
  for (const auto& [path, full] : ::vl::xfa::script::som_field_names(document)) {
    if (full == field_name) return path;
  }
  return std::nullopt;
}

// Gives the path only if that very object has a click script. A click script on a parent subform
// does not count, because the paths must be equal.
std::optional<std::string> click_target(const cos::Document& document, const model::Template& form,
                                        std::string_view field_name) {
  const std::optional<std::string> som = som_for_field(document, field_name);
  if (!som) return std::nullopt;
  const ::vl::xfa::script::ScriptModel built = ::vl::xfa::script::build_script_model(
      form, ::vl::xfa::script::read_data(document), ::vl::xfa::script::read_overrides(document));
  for (const ::vl::xfa::script::EventScript& e : built.events) {
    if (e.som == *som && e.activity == "click") return som;
  }
  return std::nullopt;
}

// Gives a JavaScript action to each push button that has a click script, replacing the action read
// from the file. Other push buttons keep theirs, and other kinds of field are not touched.
void mark_click_buttons(const cos::Document& document, const model::Template& form, std::vector<forms::Field>& fields) {
  const auto marked = [&](cos::ObjectId id) {
    const cos::Object ref(id);
    return cos::boolean(document, cos::dictionary(document, cos::Resolved<cos::Object>(ref)),
                        cos::names::kVLXfaClick) == true;
  };
  // A static form's buttons carry no mark of a layout: its click scripts
  // name the fields that run one.
  std::unordered_set<std::string> clicked;
  if (!::vl::xfa::pdf::stored_layout_info(document)) {
    const auto names = ::vl::xfa::script::som_field_names(document);
    const ::vl::xfa::script::ScriptModel built = ::vl::xfa::script::build_script_model(
        form, ::vl::xfa::script::read_data(document), ::vl::xfa::script::read_overrides(document));
    for (const ::vl::xfa::script::EventScript& e : built.events) {
      // A click script on an object without a form field has no entry in names and is left out.
      const auto found = names.find(e.som);
      if (e.activity == "click" && found != names.end()) clicked.insert(found->second);
    }
  }
  for (forms::Field& field : fields) {
    if (field.kind != forms::FieldKind::PushButton) continue;
    // The mark may sit on the field's own dictionary or on one of its widgets, so both are looked
    // at; one marked widget is enough for the whole field.
    const bool click =
        clicked.contains(field.name) || marked(field.id) ||
        std::any_of(field.widgets.begin(), field.widgets.end(), [&](const forms::Widget& w) { return marked(w.id); });
    if (click) field.button_action = forms::button_actions::JavaScript{};
  }
}

}  // namespace vl::engine::xfa
