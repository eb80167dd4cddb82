/*
 * Carries data between the forms library and the JavaScript host. Fields and document information
 * are turned into snapshots, a script runs on them, and the snapshots that come back are compared
 * by name with those that went in, which yields the changes to apply. JavaScriptRunner does this
 * for one field event at a time, and run_opening_scripts runs the document-level scripts once for
 * the Open event. A failing field script becomes a warning in a list that the runner shares with
 * the edit's context.
 */
#include "script_runner.hpp"

#include <algorithm>

#include "form_rules.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting/script_edits.hpp"
#include "js/run.hpp"
#include "organize/info.hpp"

namespace vl::engine::detail {

std::uint8_t field_type_code(forms::FieldKind kind) {
  switch (kind) {
    case forms::FieldKind::Text: return ::vl::js::kTextField;
    case forms::FieldKind::CheckBox: return ::vl::js::kCheckBox;
    case forms::FieldKind::Radio: return ::vl::js::kRadioButton;
    case forms::FieldKind::PushButton: return ::vl::js::kPushButton;
    case forms::FieldKind::Combo: return ::vl::js::kComboBox;
    case forms::FieldKind::List: return ::vl::js::kListBox;
    case forms::FieldKind::Signature: return ::vl::js::kSignatureField;
  }
  // Reached just for a value outside the enumeration, which then counts as a text field.
  return ::vl::js::kTextField;
}

// The order of the tests decides when several flags are set: 6 (hidden and print) gives 1, 36 (no
// view and print) gives 3, 4 gives 0, and no flags at all give 2.
std::int32_t field_display(const forms::Field& field) {
  constexpr std::uint32_t kHidden = 2;
  constexpr std::uint32_t kPrint = 4;
  constexpr std::uint32_t kNoView = 32;
  if (field.widgets.empty()) return 0;
  const std::uint32_t flags = field.widgets.front().annotation_flags;
  if ((flags & kHidden) != 0) return 1;
  if ((flags & kNoView) != 0) return 3;
  return (flags & kPrint) != 0 ? 0 : 2;
}

::vl::js::FieldSnapshot script_field(const forms::Field& field) {
  auto snapshot = ::vl::js::FieldSnapshot::create(field.name, field_type_code(field.kind), field.value);
  snapshot.default_values = field.default_value;
  snapshot.char_limit = field.max_length;
  snapshot.readonly = field.has_flag(forms::kFlagReadOnly);
  snapshot.required = field.has_flag(forms::kFlagRequired);
  snapshot.display = field_display(field);
  snapshot.text_color = forms::scripting::script_text_colour(field);
  snapshot.fill_color = forms::scripting::script_fill_colour(field);
  if (field.kind == forms::FieldKind::CheckBox || field.kind == forms::FieldKind::Radio) {
    // What each widget stands for, by widget index.
    for (std::size_t i = 0; i < field.widgets.size(); ++i) {
      // A widget without an export value still gets an item, with empty text. Skipping it would
      // shift the later items away from their widget indexes.
      std::string value = field.widget_export_value(i).value_or("");
      snapshot.items.emplace_back(value, value);
    }
  } else {
    for (const forms::FieldOption& option : field.options)
      snapshot.items.emplace_back(option.export_value, option.display);
  }
  return snapshot;
}

std::vector<::vl::js::FieldSnapshot> script_fields(const std::vector<forms::Field>& fields) {
  std::vector<::vl::js::FieldSnapshot> snapshots;
  snapshots.reserve(fields.size());
  for (const forms::Field& field : fields) snapshots.push_back(script_field(field));
  return snapshots;
}

std::vector<std::pair<std::string, std::string>> document_info(const cos::Document& document) {
  static const char* const kKeys[] = {"Title",   "Author",   "Subject",      "Keywords",
                                      "Creator", "Producer", "CreationDate", "ModDate"};
  std::vector<std::pair<std::string, std::string>> info;
  // Entries the document lacks are left out rather than listed as empty, and the order is that of
  // kKeys.
  for (const char* key : kKeys) {
    if (auto text = organize::info_text(document, key)) info.emplace_back(key, std::move(*text));
  }
  return info;
}

namespace {

// Whether a change changes nothing but names its field.
bool is_empty(const forms::scripting::FieldChange& change) {
  // The blank change takes over the name, so the comparison turns on the other members alone.
  forms::scripting::FieldChange none;
  none.name = change.name;
  return change == none;
}

}  // namespace

// Compares each returned snapshot with the one of the same name from before the run and sets just
// the members that differ. A field returned with the same state as before therefore yields no
// change.
std::vector<forms::scripting::FieldChange> field_changes(const std::vector<::vl::js::FieldSnapshot>& before,
                                                         const std::vector<::vl::js::FieldSnapshot>& changed) {
  std::vector<forms::scripting::FieldChange> changes;
  for (const ::vl::js::FieldSnapshot& after : changed) {
    auto old = std::find_if(before.begin(), before.end(), [&](const auto& f) { return f.name == after.name; });
    // Without an earlier state there is nothing to compare with, so such a field is passed over.
    if (old == before.end()) continue;
    forms::scripting::FieldChange change;
    change.name = after.name;
    if (after.values != old->values) change.value = after.values;
    if (after.display != old->display) change.display = static_cast<std::uint8_t>(after.display);
    if (after.readonly != old->readonly) change.read_only = after.readonly;
    if (after.required != old->required) change.required = after.required;
    if (after.text_color != old->text_color) change.text_colour = after.text_color;
    if (after.fill_color != old->fill_color) change.fill_colour = after.fill_color;
    if (!is_empty(change)) changes.push_back(std::move(change));
  }
  return changes;
}

std::string script_failure(forms::scripting::FieldEvent event, std::string_view field, std::string_view error) {
  // The calculation wording is the starting value, which is why the Calculate case below only
  // breaks.
  const char* what = "the calculation of ";
  switch (event) {
    case forms::scripting::FieldEvent::Keystroke: what = "the keystroke script of "; break;
    case forms::scripting::FieldEvent::Validate: what = "the validation of "; break;
    case forms::scripting::FieldEvent::Format: what = "the format script of "; break;
    case forms::scripting::FieldEvent::Calculate: break;
  }
  return what + std::string(field) + " stopped: " + std::string(error);
}

// Runs one field event: the fields are captured, the script runs with the proposed value, and the
// outcome is translated for the forms library. On an error the proposed value is returned and
// whatever the script had changed is dropped.
forms::scripting::ScriptOutcome JavaScriptRunner::run(forms::scripting::FieldEvent event, std::string_view script,
                                                      const forms::Field& field, std::string_view value,
                                                      const std::vector<forms::Field>& fields) {
  // This list is both what the script sees and the baseline for field_changes below, so the
  // differences found are those of this run.
  const std::vector<::vl::js::FieldSnapshot> before = script_fields(fields);
  const auto spec = ::vl::js::EventSpec::field(forms::scripting::event_label(event), field.name, std::string(value));
  ::vl::js::ScriptOutcome outcome =
      ::vl::js::run_document_script(script, spec, document_, before, document_scripts_, ::vl::js::default_run_limits());
  forms::scripting::ScriptOutcome result;
  if (outcome.error) {
    // A script that runs again in the same edit fails the same way.
    std::string warning = script_failure(event, field.name, *outcome.error);
    if (std::find(warnings_.begin(), warnings_.end(), warning) == warnings_.end())
      warnings_.push_back(std::move(warning));
    result.value = std::string(value);
    return result;
  }
  result.value = std::move(outcome.value);
  result.accepted = outcome.rc;
  result.changes = field_changes(before, outcome.changed_fields);
  // The field's own value is the event's; its other changes stay.
  for (auto& change : result.changes) {
    // Left in place, the value would reach the field by two routes, result.value and this change,
    // which may disagree.
    if (change.name == field.name) change.value.reset();
  }
  // field_changes has already dropped empty changes, but the reset above can leave one that holds
  // nothing except its name.
  std::erase_if(result.changes, is_empty);
  // A message is passed on only when the value is refused, and then just the first one; messages
  // of an accepted run are not forwarded.
  if (!result.accepted && !outcome.messages.empty()) result.message = outcome.messages.front();
  return result;
}

std::optional<::vl::js::ScriptOutcome> run_opening_scripts(const cos::Document& document, std::string_view file_name,
                                                           std::uint64_t page_count) {
  const std::vector<std::string> scripts = forms::scripting::document_script_texts(document);
  // Leaves before the information and the fields are read, so a document without scripts costs no
  // more than this look.
  if (scripts.empty()) return std::nullopt;
  install_form_rules();
  ::vl::js::DocumentSnapshot snapshot;
  snapshot.file_name = std::string(file_name);
  snapshot.info = document_info(document);
  snapshot.page_count = page_count;
  // The script of the event itself is empty: the work is done by the document-level scripts passed
  // further on.
  return ::vl::js::run_document_script("", ::vl::js::EventSpec::document("Open"), snapshot,
                                       script_fields(forms::read_fields(document)), scripts,
                                       ::vl::js::default_run_limits());
}

// The runner keeps a reference to the context's error list, so the context must outlive it. The
// snapshot is filled here, once, and the same file name, information and page count serve every
// event of the edit.
std::unique_ptr<forms::scripting::ScriptRunner> field_script_runner(const cos::Document& document,
                                                                    EditContext& context) {
  if (!context.javascript) return std::make_unique<forms::scripting::NoScripts>();
  install_form_rules();
  ::vl::js::DocumentSnapshot snapshot;
  snapshot.file_name = context.document_name;
  snapshot.info = document_info(document);
  snapshot.page_count = context.page_count;
  return std::make_unique<JavaScriptRunner>(std::move(snapshot), forms::scripting::document_script_texts(document),
                                            context.script_outcome.errors);
}

}  // namespace vl::engine::detail
