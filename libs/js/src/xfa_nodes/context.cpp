/*
 * Keeps the form tree a script works on as a flat table of rows and collects what the script does
 * to it. create builds the table through build_node_table, parents before children, and rows refer
 * to each other by index, since the table may reallocate as it grows. The setters update a row and
 * then pass the same change to record_change, which merges, caps and counts. At the end
 * finish_outcome moves the changes and console lines out and turns the counts of what was dropped
 * or cut into notes.
 */
#include "js/xfa/context.hpp"

#include "js/xfa/limits.hpp"
#include "number_rule.hpp"
#include "text_cut.hpp"

namespace vl::js::xfa {

namespace {

const char kPageAreaName[] = "#pageArea";

bool mergeable(ChangeKind kind) {
  return kind == ChangeKind::SetValue || kind == ChangeKind::SetPresence || kind == ChangeKind::SetAccess;
}

// After one of these a path may name another node or value, so earlier changes must not be merged
// into.
bool structural(ChangeKind kind) {
  return kind == ChangeKind::AddInstance || kind == ChangeKind::RemoveInstance || kind == ChangeKind::ResetData;
}

// The kind's byte leads, so a value and a presence set on one path keep separate entries.
std::string change_key(const XfaChange& change) {
  std::string key(1, static_cast<char>(change.kind));
  return key += change.som;
}

// An unnamed page area's step begins the paths of what lies on it, with
// its place in the page set as index; the engine gives it as it stands.
std::string page_area_step(const XfaNode& row) {
  if (row.som.starts_with(std::string(kPageAreaName) + "[") && row.som.find('.') == std::string::npos) return row.som;
  return std::string(kPageAreaName) + "[" + std::to_string(row.instance_index) + "]";
}

}  // namespace

// A numeric field holding "12" gives the number 12; "007" stays a text, as number_from_field_text
// refuses it.
ScriptValue XfaNode::script_value() const {
  if (value.empty()) return std::monostate{};
  if (numeric) {
    if (auto number = detail::number_from_field_text(value)) return *number;
  }
  return value;
}

// The tree goes under an added form row at index 0, so its own root is row 1, which is the script
// node unless a row's som matches script_som. The first match wins, and the form row is passed
// over.
XfaContext XfaContext::create(ScriptNode tree, std::string_view script_som, DocumentInfo document) {
  XfaContext context;
  ScriptNode root;
  root.name = "form";
  root.kind = XfaNodeKind::Form;
  root.children.push_back(std::move(tree));
  build_node_table(context, std::move(root), std::nullopt, 0);
  context.script_node = context.nodes.size() >= 2 ? 1 : 0;
  for (std::size_t i = 0; i < context.nodes.size(); ++i) {
    if (context.nodes[i].som == script_som && context.nodes[i].kind != XfaNodeKind::Form) {
      context.script_node = i;
      break;
    }
  }
  context.document = std::move(document);
  return context;
}

// Past the depth or table limit the node is left out with its whole subtree, and its parent's
// children list simply lacks it.
std::optional<std::size_t> build_node_table(XfaContext& context, ScriptNode node, std::optional<std::size_t> parent,
                                            std::uint64_t depth) {
  if (depth > kMaxNodeDepth || context.nodes.size() >= kMaxNodes) return std::nullopt;
  const std::size_t index = context.nodes.size();
  XfaNode row;
  row.max_occurs = node.max_occurs;
  row.parent = parent;
  row.name = std::move(node.name);
  row.som = std::move(node.som);
  row.value = std::move(node.value);
  row.presence = node.presence.empty() ? "visible" : std::move(node.presence);
  row.access = node.access.empty() ? "open" : std::move(node.access);
  row.min_occurs = node.min_occurs;
  row.instance_index = node.instance_index;
  row.numeric = node.numeric;
  row.repeatable = node.repeatable;
  row.kind = node.kind.value_or(XfaNodeKind::Subform);
  context.nodes.push_back(std::move(row));
  std::vector<std::size_t> children;
  for (ScriptNode& child : node.children) {
    if (auto added = build_node_table(context, std::move(child), index, depth + 1)) children.push_back(*added);
  }
  context.nodes[index].children = std::move(children);
  return index;
}

// Parents must have their paths first, as a named row extends its parent's: "row" with index 2
// under "form1[0]" becomes "form1[0].row[2]". A row with no name or another "#" name takes its
// parent's path unchanged, and a page area starts a new one.
void assign_som_expressions(XfaContext& context, std::size_t index, std::uint64_t depth) {
  XfaNode* row = context.node(index);
  if (depth > kMaxNodeDepth || !row) return;
  const XfaNode* parent = row->parent ? context.node(*row->parent) : nullptr;
  std::string parent_som = parent ? parent->som : std::string();
  if (row->name == kPageAreaName) {
    row->som = page_area_step(*row);
  } else if (row->name.empty() || row->name.starts_with('#')) {
    row->som = std::move(parent_som);
  } else {
    std::string step = row->name + "[" + std::to_string(row->instance_index) + "]";
    row->som = parent_som.empty() ? std::move(step) : parent_som + "." + step;
  }
  // The children list is copied: the recursion may not reallocate the
  // table, but a reference into it would not say so.
  const std::vector<std::size_t> children = row->children;
  for (std::size_t child : children) assign_som_expressions(context, child, depth + 1);
}

void XfaContext::record_change(XfaChange change) {
  if (change.kind == ChangeKind::SetValue) {
    bool cut = false;
    change.text = cut_text(std::move(change.text), cut);
    values_cut += cut;
  } else if (change.kind == ChangeKind::Message) {
    change.text = cut_message(std::move(change.text));
  }
  if (mergeable(change.kind)) {
    std::string key = change_key(change);
    auto found = change_index.find(key);
    // A repeated set replaces the earlier one in place, even when the list is full, but only at or
    // past merge_floor: moving a set back across a structural change could make it hit another
    // node.
    if (found != change_index.end() && found->second >= merge_floor && found->second < changes.size()) {
      changes[found->second] = std::move(change);
      return;
    }
    if (changes.size() >= kMaxChanges) {
      ++changes_dropped;
      return;
    }
    change_index[std::move(key)] = changes.size();
    changes.push_back(std::move(change));
    return;
  }
  if (change.kind == ChangeKind::Message) {
    if (messages_recorded >= kMaxXfaMessages) {
      ++messages_dropped;
      return;
    }
    ++messages_recorded;
  }
  if (changes.size() >= kMaxChanges) {
    ++changes_dropped;
    return;
  }
  // With 3 changes held, the structural one lands at index 3 and the floor becomes 4, so nothing
  // up to it is merged into again.
  if (structural(change.kind)) merge_floor = changes.size() + 1;
  changes.push_back(std::move(change));
}

bool XfaContext::set_value(std::size_t index, std::string text) {
  XfaNode* row = node(index);
  if (!row || row->removed || (row->kind != XfaNodeKind::Field && row->kind != XfaNodeKind::ExclGroup)) return false;
  bool cut = false;
  // Cut here so that the row and the change hold the same text; record_change then finds nothing
  // left to cut, and values_cut rises once.
  row->value = cut_text(std::move(text), cut);
  values_cut += cut;
  record_change({ChangeKind::SetValue, row->som, row->value, {}});
  return true;
}

void XfaContext::set_presence(std::size_t index, std::string text) {
  XfaNode* row = node(index);
  if (!row) return;
  row->presence = text;
  record_change({ChangeKind::SetPresence, row->som, std::move(text), {}});
}

void XfaContext::set_access(std::size_t index, std::string text) {
  XfaNode* row = node(index);
  if (!row) return;
  row->access = text;
  record_change({ChangeKind::SetAccess, row->som, std::move(text), {}});
}

void XfaContext::push_console_line(std::string text) {
  if (console_lines.size() >= kMaxXfaConsoleLines) {
    ++console_dropped;
    return;
  }
  console_lines.push_back(std::move(text));
}

std::vector<std::string> XfaContext::notes() const {
  std::vector<std::string> lines;
  if (changes_dropped) {
    lines.push_back("the script made more than " + std::to_string(kMaxChanges) + " changes; " +
                    std::to_string(changes_dropped) + " more were left out");
  }
  if (messages_dropped) {
    lines.push_back("the script showed more than " + std::to_string(kMaxXfaMessages) + " messages; " +
                    std::to_string(messages_dropped) + " more were left out");
  }
  if (console_dropped) {
    lines.push_back("the script printed more than " + std::to_string(kMaxXfaConsoleLines) + " console lines; " +
                    std::to_string(console_dropped) + " more were left out");
  }
  if (values_cut) {
    lines.push_back("the script set " + std::to_string(values_cut) + " value(s) longer than " +
                    std::to_string(kMaxValueChars) + " characters; they were cut");
  }
  return lines;
}

// Once time has run out it stays out, and the test is not called again. Without a test there is no
// deadline.
bool XfaContext::in_time() {
  if (!out_of_time && deadline_test && !deadline_test()) out_of_time = true;
  return !out_of_time;
}

bool XfaContext::visit_row() {
  // The deadline is tested on every kRowsBetweenChecks-th row; the rows between see only the
  // remembered answer.
  if (++rows_visited_ % kRowsBetweenChecks == 0) return in_time();
  return !out_of_time;
}

void finish_outcome(XfaContext& context, XfaOutcome& outcome) {
  // Comes first, as the note about a cut result is added to this list below.
  outcome.notes = context.notes();
  outcome.changes = std::move(context.changes);
  outcome.console_lines = std::move(context.console_lines);
  if (outcome.result && detail::cut_after(*outcome.result, kMaxValueChars)) {
    outcome.notes.push_back("the script's result was longer than " + std::to_string(kMaxValueChars) +
                            " characters; it was cut");
  }
}

std::string cut_text(std::string text, bool& cut) {
  cut = detail::cut_after(text, kMaxValueChars);
  return text;
}

// The flag is dropped, as the ellipsis already shows the cut.
std::string cut_message(std::string text) {
  bool cut = false;
  return detail::cut_text(std::move(text), kMaxXfaMessageChars, cut);
}

}  // namespace vl::js::xfa
