// What form scripts asked for, applied: values into the data and the
// AcroForm fields that show them, rows added and removed in the data,
// presence and access overrides, messages and viewer requests; the writes
// into the document done together by flush, and the form laid out again.
#include <algorithm>

#include "base/utf8.hpp"
#include "engine/xfa_scripts.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting.hpp"
#include "forms/values.hpp"
#include "xfa/document.hpp"
#include "xfa/form.hpp"
#include "xfa/relayout.hpp"
#include "xfa/som.hpp"
#include "xfa/write.hpp"

namespace vl::engine::xfa {

namespace js = ::vl::js;
namespace data = ::vl::xfa::data;
namespace xscript = ::vl::xfa::script;
using js::xfa::ChangeKind;

namespace {

// These are compared with FieldInfo::kind, which value_map fills by casting forms::FieldKind, so
// they must stay in step with that enum.
constexpr std::uint8_t kCheckBox = 1;
constexpr std::uint8_t kRadio = 2;
constexpr std::uint8_t kPushButton = 3;
constexpr std::uint8_t kList = 5;
constexpr std::uint8_t kSignature = 6;

// Empty lines are dropped: "a\n\nb" gives a and b, and an empty text gives nothing.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further line feed, find gives npos and the minimum turns it into the text's end;
    // start then lands one past the size and the loop stops.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Splits at dots as lines_of does at line feeds, so a doubled dot adds no empty segment.
std::vector<std::string> segments(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('.', start), text.size());
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The node of the tree with that path; the tree itself for an empty one.
const js::xfa::ScriptNode* find_node(const js::xfa::ScriptNode& node, std::string_view som, int depth) {
  if (node.som == som) return &node;
  // Bounds the recursion on a deeply nested tree.
  if (depth > 64) return nullptr;
  for (const js::xfa::ScriptNode& child : node.children) {
    // Skips branches whose path cannot lead to the wanted one. A child without a path of its own
    // is still entered, since nodes below it may have one. The test goes by characters, so a
    // branch "a.b" is also searched for "a.bc"; that costs time but gives no false hit, because
    // only an equal path is returned.
    if (!som.starts_with(child.som) && !child.som.empty()) continue;
    if (const js::xfa::ScriptNode* found = find_node(child, som, depth + 1)) return found;
  }
  return nullptr;
}

const char* action_word(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Print: return "print";
    case ChangeKind::Save: return "save";
    case ChangeKind::OpenUrl: return "open a link";
    // Of the kinds allowed only on a click, SetFocus is the one left for the default.
    default: return "move the focus";
  }
}

}  // namespace

// A check box gives its first value, or an empty text when off. Other values are joined by line
// feeds, the form that lines_of takes apart again for a multiple-choice list.
std::string field_value_text(const FieldInfo& info) {
  if (info.kind == kCheckBox) return info.values.empty() ? std::string() : info.values.front();
  std::string out;
  for (std::size_t i = 0; i < info.values.size(); ++i) out += (i == 0 ? "" : "\n") + info.values[i];
  return out;
}

// Turns "form1.row[2].name[0]" into "form1.row.name".
std::string strip_indexes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      // A bracket that is never closed drops the rest of the text.
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The pattern has to equal the last whole segments of the path: "row.name" matches
// "form1.row[2].name[0]", while "ame" does not. Indexes are ignored on both sides, so a pattern
// naming one row matches all rows of that name.
bool som_matches(std::string_view path, std::string_view pattern) {
  std::string p(base::utf8::trim(strip_indexes(pattern)));
  if (p.starts_with("xfa.form.")) {
    p.erase(0, 9);
  } else if (p.starts_with("$form.")) {
    p.erase(0, 6);
  }
  const std::vector<std::string> want = segments(p);
  const std::vector<std::string> have = segments(strip_indexes(path));
  // An empty pattern matches nothing. The size test also keeps std::equal from reading past the
  // start of the path.
  if (want.empty() || want.size() > have.size()) return false;
  return std::equal(want.rbegin(), want.rend(), have.rbegin());
}

// Built on first use together with the reverse map, and the two must be dropped together, as
// relayout does; otherwise som_of would answer from an old form.
const std::unordered_map<std::string, std::string>& ScriptRunner::field_map() {
  if (!field_map_) {
    field_map_ = xscript::som_field_names(document_);
    som_of_field_.emplace();
    // When several paths share a field name, the first one met is kept, which depends on the map's
    // order.
    for (const auto& [som, name] : *field_map_) som_of_field_->try_emplace(name, som);
  }
  return *field_map_;
}

std::optional<std::string> ScriptRunner::field_of(const std::string& som) {
  const auto& map = field_map();
  const auto found = map.find(som);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ScriptRunner::som_of(const std::string& name) {
  // Called for its side effect of filling the reverse map read next.
  field_map();
  const auto found = som_of_field_->find(name);
  if (found == som_of_field_->end()) return std::nullopt;
  return found->second;
}

// A cache that set_value edits ahead of the document. It is dropped once fields are written, reset
// or laid out again, so the next call reads them afresh. References into it do not outlive that.
std::map<std::string, FieldInfo>& ScriptRunner::value_map() {
  if (value_map_) return *value_map_;
  value_map_.emplace();
  for (const forms::Field& field : forms::read_fields(document_)) {
    FieldInfo info;
    info.kind = static_cast<std::uint8_t>(field.kind);
    info.multi_select = field.kind == forms::FieldKind::List && field.has_flag(forms::kFlagMultiSelect);
    if (!field.widgets.empty() && field.widgets.front().on_state) info.on_value = *field.widgets.front().on_state;
    info.values = field.value;
    // An unchecked box holds no value.
    if (info.kind == kCheckBox && (info.values.empty() || info.values.front() == "Off")) info.values.clear();
    // If two fields have the same name, the first one read wins.
    value_map_->try_emplace(field.name, std::move(info));
  }
  return *value_map_;
}

// The change takes effect in the data held in memory at once, so later steps see it, and waits in
// order for flush to write it into the document. The view is dropped because it was made before
// the change.
void ScriptRunner::queue_data(data::DataChange change) {
  data::apply_change(data_, change, data_nodes_);
  pending_data_.push_back(std::move(change));
  view_.reset();
}

// Splits the path at its last dot: "form1.page.row[2]" gives the parent "form1.page", the name row
// and the index 2. The count is the number of children of that name in the present tree. A path
// without a parent, or whose parent is not in the tree, gives nothing.
std::optional<ScriptRunner::InstanceTarget> ScriptRunner::instance_target(const std::string& som) {
  const std::size_t dot = som.rfind('.');
  const std::string parent_som = dot == std::string::npos ? std::string() : som.substr(0, dot);
  const std::optional<data::PathStep> step =
      data::parse_step(dot == std::string::npos ? std::string_view(som) : std::string_view(som).substr(dot + 1));
  if (!step || parent_som.empty()) return std::nullopt;
  const js::xfa::ScriptNode* parent = find_node(view().root, parent_som, 0);
  if (parent == nullptr) return std::nullopt;
  InstanceTarget target{data::data_path(form_.root, parent_som), step->name, step->index, 0};
  for (const js::xfa::ScriptNode& child : parent->children) {
    if (child.name == step->name) ++target.count;
  }
  return target;
}

// Applies the changes in order and returns whether the form should be laid out again. Values and
// messages alone do not ask for that; rows, presence, access and an explicit request do.
base::Result<bool, std::string> ScriptRunner::apply_changes(const ScriptEntry& entry,
                                                            const std::vector<js::xfa::XfaChange>& changes) {
  // The instance counts of this change list, from the tree as it was.
  std::map<std::pair<std::string, std::string>, std::uint64_t> instances;
  const auto key = [](const InstanceTarget& t) { return std::pair(data::path_text(t.parent), t.name); };
  for (const js::xfa::XfaChange& change : changes) {
    if (change.kind != ChangeKind::AddInstance && change.kind != ChangeKind::RemoveInstance) continue;
    // Counted before anything is applied, because every queued change drops the view and a later
    // count could already include it. Repeated mentions of the same rows keep the first count.
    if (const auto target = instance_target(change.som)) instances.try_emplace(key(*target), target->count);
  }
  bool wanted = false;
  for (const js::xfa::XfaChange& change : changes) {
    const bool click_only = change.kind == ChangeKind::Print || change.kind == ChangeKind::Save ||
                            change.kind == ChangeKind::OpenUrl || change.kind == ChangeKind::SetFocus;
    // The request is dropped with a console line, and the rest of the list still runs.
    if (click_only && entry.event != "click") {
      push_console(entry.som + " (" + entry.event + "): a script may only " + action_word(change.kind) +
                   " when a button is clicked; ignored");
      continue;
    }
    switch (change.kind) {
      case ChangeKind::SetValue: set_value(change.som, change.text); break;
      case ChangeKind::SetPresence:
      case ChangeKind::SetAccess: {
        auto& map = change.kind == ChangeKind::SetPresence ? overrides_.presence : overrides_.access;
        auto [slot, inserted] = map.try_emplace(change.som, change.text);
        // An override that repeats the stored text is no change. A path met for the first time
        // always counts as one.
        if (!inserted && slot->second == change.text) break;
        slot->second = change.text;
        overrides_dirty_ = true;
        ++counts_.objects;
        view_.reset();
        wanted = true;
        break;
      }
      case ChangeKind::AddInstance:
      case ChangeKind::RemoveInstance: {
        const auto target = instance_target(change.som);
        if (!target) break;
        // The running count replaces target->count, so several additions in one list build on each
        // other. Rows that could not be found in the first pass start from 0.
        std::uint64_t& stored = instances[key(*target)];
        const std::uint64_t c = stored;
        if (change.kind == ChangeKind::AddInstance) {
          stored = c + 1;
          // Asks for enough rows to include the addressed one: two rows and index 1 ask for 3,
          // while index 4 asks for 5.
          queue_data(data::SetInstances{target->parent, target->name, std::max(target->index + 1, c + 1)});
        } else {
          // The count is unsigned, so it is held at 0 instead of wrapping.
          stored = c == 0 ? 0 : c - 1;
          // The order matters: the data is first brought to the c rows that were counted, and only
          // then is the addressed one removed, so that its index refers to a full set of rows.
          queue_data(data::SetInstances{target->parent, target->name, c});
          data::Path removed = target->parent;
          removed.push_back({target->name, target->index});
          queue_data(data::Remove{std::move(removed)});
        }
        ++counts_.rows;
        wanted = true;
        break;
      }
      case ChangeKind::Message: push_alert(change.text); break;
      // The reset flushes first, so values set earlier in this list are covered by it and later
      // ones come on top.
      case ChangeKind::ResetData: VL_CHECK(reset_data(change.names)); break;
      case ChangeKind::Print: session_.outcome.requests.emplace_back(js::Print{}); break;
      case ChangeKind::Save: session_.outcome.requests.emplace_back(js::SaveAs{}); break;
      case ChangeKind::OpenUrl: session_.outcome.requests.emplace_back(js::LaunchUrl{change.text}); break;
      case ChangeKind::SetFocus:
        // The request needs a field name, so a path that no field stands for is passed over.
        if (auto name = field_of(change.som)) session_.outcome.requests.emplace_back(js::SetFocus{std::move(*name)});
        break;
      case ChangeKind::Beep: session_.outcome.requests.emplace_back(js::Beep{}); break;
      case ChangeKind::Recalculate: break;
      case ChangeKind::Relayout: wanted = true; break;
    }
  }
  return wanted;
}

// Returns whether anything was queued. A path with no field changes only the data; otherwise the
// field and the data change together, so that they keep showing the same value.
bool ScriptRunner::set_value(const std::string& som, const std::string& value) {
  data::Path path = data::data_path(form_.root, som);
  const std::optional<std::string> current = data::lookup_value(data_, path);
  const std::optional<std::string> field = field_of(som);
  if (!field) {
    // A missing value differs from an empty one, so setting an empty text where the data has
    // nothing is still queued.
    if (current == value) return false;
    queue_data(data::SetValue{std::move(path), value});
    ++counts_.values;
    return true;
  }
  const auto found = value_map().find(*field);
  if (found == value_map().end()) return false;
  FieldInfo& info = found->second;
  std::vector<std::string> next;
  bool unchanged = false;
  if (info.kind == kCheckBox) {
    // Either a text that checkbox_state takes as on or the box's own on value checks it; any other
    // text clears it.
    const bool on = data::checkbox_state(value, info.on_value) || value == info.on_value;
    if (on) next = {info.on_value};
    // Only on against off counts, so another text that also means on is no change.
    unchanged = next.empty() == info.values.empty();
  } else if (info.kind == kRadio) {
    if (!value.empty()) next = {value};
    unchanged =
        (next.empty() ? std::string() : next.front()) == (info.values.empty() ? std::string() : info.values.front());
  } else if (info.kind == kPushButton || info.kind == kSignature) {
    // Scripts set no value on push buttons and signatures, neither in the field nor in the data.
    return false;
  } else if (info.kind == kList && info.multi_select) {
    next = lines_of(value);
    unchanged = next == info.values;
  } else {
    next = {value};
    // A field with no value at all differs from one holding an empty text, so the first empty text
    // set on it is a change.
    unchanged = !info.values.empty() && info.values.front() == value;
  }
  if (unchanged) return false;
  // Must come before field_value_text below, which reads the new values from info, and before next
  // is moved away.
  info.values = next;
  // Keyed by name, so several settings before a flush leave only the last one to write.
  pending_fields_[*field] = std::move(next);
  // The data receives the field's form of the value: a box with the on value "Yes" stores "Yes"
  // whichever accepted text the script gave.
  queue_data(data::SetValue{std::move(path), field_value_text(info)});
  ++counts_.values;
  return true;
}

// An empty list resets the whole form. Pending changes are flushed first, since writing them
// afterwards would undo the reset.
base::Status<std::string> ScriptRunner::reset_data(const std::vector<std::string>& list) {
  VL_CHECK(flush());
  field_map();
  std::vector<std::string> selected;
  for (const auto& [name, som] : *som_of_field_) {
    if (list.empty() ||
        std::any_of(list.begin(), list.end(), [&som = som](const auto& p) { return som_matches(som, p); })) {
      selected.push_back(name);
    }
  }
  // Names that match no field end here, before an empty selection reaches the reset.
  if (!list.empty() && selected.empty()) return base::ok_status<std::string>();
  std::sort(selected.begin(), selected.end());
  const auto reset = forms::reset_fields(document_, list.empty() ? std::nullopt : std::optional(selected));
  if (!reset.ok()) return base::err(reset.error().fmt());
  // The reset changed the fields in the document, so the loop below has to read their values
  // again.
  value_map_.reset();
  for (const std::string& name : selected) {
    const auto found = value_map().find(name);
    if (found == value_map().end() || found->second.kind == kPushButton || found->second.kind == kSignature) continue;
    data::Path path = data::data_path(form_.root, som_of_field_->at(name));
    const std::string text = field_value_text(found->second);
    // Only values that differ from the data are queued, so fields already at their reset value add
    // no writes and do not raise the count.
    if (data::lookup_value(data_, path) == text) continue;
    queue_data(data::SetValue{std::move(path), text});
    ++counts_.values;
  }
  view_.reset();
  return base::ok_status<std::string>();
}

// Writes the data first, then the fields, then the overrides, and stops at the first failure. With
// nothing pending it changes nothing.
base::Status<std::string> ScriptRunner::flush() {
  bool wrote = false;
  if (!pending_data_.empty()) {
    // The queue is emptied before the write, so changes from a failed write are not tried again by
    // the next flush.
    const std::vector<data::DataChange> changes = std::exchange(pending_data_, {});
    auto written = data::write_changes(document_, changes, session_.data_object);
    if (!written.ok()) return base::err(written.error().fmt());
    // A stream reported by the write is remembered in the session and handed to the next one.
    if (written->stream) session_.data_object = written->stream;
    for (std::string& line : written->warnings) push_console(std::move(line));
    wrote = true;
  }
  if (!pending_fields_.empty()) {
    std::vector<forms::scripting::FieldChange> changes;
    for (auto& [name, values] : std::exchange(pending_fields_, {})) {
      forms::scripting::FieldChange change;
      change.name = name;
      change.value = std::move(values);
      changes.push_back(std::move(change));
    }
    auto applied = forms::scripting::apply_field_changes(document_, changes, "");
    if (!applied.ok()) return base::err(applied.error().fmt());
    value_map_.reset();
  }
  if (overrides_dirty_) {
    xscript::write_overrides(document_, overrides_);
    overrides_dirty_ = false;
  }
  if (wrote) {
    // Reads back what was written, so the data in memory agrees with the document; if that fails,
    // an empty root takes its place.
    data_ = xscript::read_data(document_).value_or(data::DataNode{"data", {}, {}});
    data_nodes_ = data::count_nodes(data_);
    view_.reset();
  }
  return base::ok_status<std::string>();
}

base::Status<std::string> ScriptRunner::relayout() {
  // A static form's pages are its own: rows and shown or hidden objects
  // change in the data and overrides, and the pages stay as they are.
  if (!::vl::xfa::pdf::stored_layout_info(document_)) {
    if (!static_form_reported_) {
      static_form_reported_ = true;
      push_error(
          "The form's scripts added or removed rows or showed or hid objects, which this static form's "
          "pages cannot show; its pages stay as they are");
    }
    // The pages stay, but the queued changes still have to reach the document.
    return flush();
  }
  // Past the limit nothing is flushed either, so pending changes stay queued. The error is
  // reported only once.
  if (relayouts_ >= kMaxRelayouts) {
    if (!relayout_capped_) {
      relayout_capped_ = true;
      push_error("The form's scripts asked to lay it out again more than " + std::to_string(kMaxRelayouts) +
                 " times; the form is laid out once more when they finish");
    }
    return base::ok_status<std::string>();
  }
  // Counted before the work, so an attempt that fails also uses up one of the allowed rounds.
  ++relayouts_;
  // The new layout is made from the document, so the queued values, rows and overrides have to be
  // in it first.
  VL_CHECK(flush());
  // The layout's writer draws every widget's appearance from its value.
  auto laid = xscript::relayout(document_, form_);
  if (!laid.ok()) return base::err(laid.error().fmt());
  for (std::string& line : laid->warnings) push_console(std::move(line));
  // These caches describe the form before the layout, whose fields and paths may now differ, so
  // each is rebuilt on its next use.
  field_map_.reset();
  som_of_field_.reset();
  value_map_.reset();
  view_.reset();
  return base::ok_status<std::string>();
}

}  // namespace vl::engine::xfa
