// The scripts of a laid-out XFA form run by the engine: on opening, after a
// fill and on a button click. One runner lives for one such moment: it
// hands each script a copy of the form's node tree, applies the changes the
// script asked for to the data, the AcroForm fields and the overrides,
// writes them into the document together, lays the form out again when
// asked (a bounded number of times) and reports what it stopped or left out.
//
// Thread-safety: a runner belongs to its calling thread; each script runs on
// a host thread of its own that sees copies only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "engine/script_outcome.hpp"
#include "forms/field.hpp"
#include "js/run.hpp"
#include "js/xfa/records.hpp"
#include "xfa/data.hpp"
#include "xfa/model.hpp"
#include "xfa/overrides.hpp"
#include "xfa/script_model.hpp"

namespace vl::engine {

namespace xfa {

// What the engine keeps for an open form whose scripts may run.
struct ScriptState {
  ::vl::xfa::model::Template form;
};
// The form's parsed template when it parses and holds a script; none
// otherwise.
std::shared_ptr<const ScriptState> new_script_state(const cos::Document& document);
// The same for a template parsed already, as the opening's layout did.
std::shared_ptr<const ScriptState> new_script_state(::vl::xfa::model::Template form);

// What a run borrows from the engine.
struct ScriptSession {
  ScriptOutcome& outcome;
  std::uint64_t count = 0;
  // The data stream an earlier write of this session made.
  std::optional<cos::ObjectId> data_object;
  // A script overran its time limit: nothing more starts.
  bool abandoned = false;
  // A validation that refuses the edit's value: the field and why.
  std::optional<std::string> refused;
};

class Budget {
 public:
  explicit Budget(std::uint64_t limit_ms) : limit_ms_(limit_ms), start_(std::chrono::steady_clock::now()) {}
  bool expired() const { return std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(limit_ms_); }
  std::uint64_t limit_ms() const { return limit_ms_; }

 private:
  std::uint64_t limit_ms_;
  std::chrono::steady_clock::time_point start_;
};

struct ScriptEntry {
  std::string som;
  std::string event;
  std::string source;
  std::optional<std::string> message;
  bool formcalc = false;
  bool refuses = false;  // a failed validation refuses the value
  bool operator==(const ScriptEntry&) const = default;
};

struct ScriptView {
  ::vl::js::xfa::ScriptNode root;
  std::vector<ScriptEntry> scripts;
  bool truncated = false;
};

struct ScriptResult {
  std::vector<::vl::js::xfa::XfaChange> changes;
  std::vector<std::string> console;
  std::vector<std::string> notes;
  std::optional<std::string> error;
  std::optional<std::string> value;
  bool abandoned = false;
  std::optional<bool> verdict;
};
ScriptResult script_result(::vl::js::xfa::XfaOutcome outcome);

struct ScriptCounts {
  std::uint64_t values = 0;
  std::uint64_t rows = 0;
  std::uint64_t objects = 0;
  bool is_empty() const { return values == 0 && rows == 0 && objects == 0; }
  bool operator==(const ScriptCounts&) const = default;
};

// One AcroForm field as the runner sees it.
struct FieldInfo {
  std::vector<std::string> values;
  std::string on_value = "1";
  std::uint8_t kind = 0;  // the forms library's field kind number
  bool multi_select = false;
};

// The script model's tree as the script host reads it.
::vl::js::xfa::ScriptNode host_node(const ::vl::xfa::script::ScriptNode& node);

// The host's loop and recursion bounds, and the time limit, by event.
::vl::js::RunLimits event_limits(std::string_view event);
std::chrono::milliseconds event_time_limit(std::string_view event);

// A check box's single value or nothing; the others' values by line.
std::string field_value_text(const FieldInfo& info);
std::string strip_indexes(std::string_view text);
// Whether a reset's SOM text names that node path: its steps, indexes and
// a leading "xfa.form." or "$form." left out, end the path's.
bool som_matches(std::string_view path, std::string_view pattern);
// "1 field value, 2 added or removed rows".
std::string describe_changes(const ScriptCounts& counts);

inline constexpr std::uint64_t kMaxScriptsPerRun = 2000;
inline constexpr std::uint64_t kMaxRelayouts = 50;
inline constexpr std::size_t kMaxAlerts = 100;
inline constexpr std::size_t kMaxConsoleLines = 1000;
inline constexpr std::size_t kMaxErrors = 100;
inline constexpr std::uint64_t kOpenBudgetMs = 3000;
inline constexpr std::uint64_t kClickBudgetMs = 5000;
inline constexpr const char* kScriptsOffNotice =
    "A script of this form ran too long and was abandoned; the form's scripts are off for this document (reopen it to "
    "run them again)";

class ScriptRunner {
 public:
  ScriptRunner(cos::Document& document, const ::vl::xfa::model::Template& form, ScriptSession& session,
               std::uint64_t budget_ms);

  const ScriptView& view();
  std::vector<ScriptEntry> scripts_for(std::string_view som, std::string_view event);
  // Nothing when the script was not started (count, budget or an earlier
  // overrun).
  base::Result<std::optional<ScriptResult>, std::string> run_script(const ScriptEntry& entry,
                                                                    std::string_view event_data);
  base::Status<std::string> run_calculations();
  void replace_budget(std::uint64_t limit_ms) { budget_ = Budget(limit_ms); }

  void push_alert(std::string text);
  void push_console(std::string text);
  void push_error(std::string text);

  // Whether a re-layout is wanted.
  base::Result<bool, std::string> apply_changes(const ScriptEntry& entry,
                                                const std::vector<::vl::js::xfa::XfaChange>& changes);
  bool set_value(const std::string& som, const std::string& value);
  base::Status<std::string> reset_data(const std::vector<std::string>& list);
  base::Status<std::string> flush();
  base::Status<std::string> relayout();
  base::Result<ScriptCounts, std::string> finish();

  const std::unordered_map<std::string, std::string>& field_map();
  std::map<std::string, FieldInfo>& value_map();
  // The full name of the field bound to a SOM path.
  std::optional<std::string> field_of(const std::string& som);
  // The SOM path bound to a field's full name.
  std::optional<std::string> som_of(const std::string& name);
  ScriptSession& session() { return session_; }
  const ScriptCounts& counts() const { return counts_; }

 private:
  // Applied to the in-memory data at once and queued for the packet.
  void queue_data(::vl::xfa::data::DataChange change);
  // The data parent, group name and index of an instance path; how many
  // such instances the view's tree holds under that parent.
  struct InstanceTarget {
    ::vl::xfa::data::Path parent;
    std::string name;
    std::uint64_t index = 0;
    std::uint64_t count = 0;
  };
  std::optional<InstanceTarget> instance_target(const std::string& som);

  cos::Document& document_;
  const ::vl::xfa::model::Template& form_;
  ScriptSession& session_;
  Budget budget_;
  std::optional<ScriptView> view_;
  std::vector<::vl::xfa::data::DataChange> pending_data_;
  ::vl::xfa::data::DataNode data_;
  std::size_t data_nodes_ = 0;
  ::vl::xfa::script::Overrides overrides_;
  std::map<std::string, std::vector<std::string>> pending_fields_;
  std::optional<std::unordered_map<std::string, std::string>> field_map_;
  std::optional<std::unordered_map<std::string, std::string>> som_of_field_;
  std::optional<std::map<std::string, FieldInfo>> value_map_;
  ScriptCounts counts_;
  std::uint64_t scripts_run_ = 0;
  std::uint64_t skipped_ = 0;
  std::uint64_t relayouts_ = 0;
  std::uint64_t dropped_ = 0;
  bool relayout_capped_ = false;
  bool static_form_reported_ = false;
  bool truncation_reported_ = false;
  bool overrides_dirty_ = false;
};

// The three moments scripts run.
base::Result<ScriptCounts, std::string> run_open_scripts(cos::Document& document,
                                                         const ::vl::xfa::model::Template& form,
                                                         ScriptSession& session);
base::Status<std::string> run_edit_scripts(cos::Document& document, const ::vl::xfa::model::Template& form,
                                           const std::vector<std::string>& names, ScriptSession& session);
base::Status<std::string> run_event(cos::Document& document, const ::vl::xfa::model::Template& form,
                                    std::string_view som, std::string_view event, ScriptSession& session);

// The SOM path a layout bound to an AcroForm field's full name.
std::optional<std::string> som_for_field(const cos::Document& document, std::string_view field_name);
// The SOM path behind an AcroForm field when its node has a click script.
std::optional<std::string> click_target(const cos::Document& document, const ::vl::xfa::model::Template& form,
                                        std::string_view field_name);
// Gives the push buttons a layout marked as running a click script, and a
// static form's buttons whose node has one, an empty script action, so
// that a click on them runs the form's script.
void mark_click_buttons(const cos::Document& document, const ::vl::xfa::model::Template& form,
                        std::vector<forms::Field>& fields);

}  // namespace xfa
}  // namespace vl::engine
