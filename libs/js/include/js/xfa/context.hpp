// The node context of one XFA script run: the engine's node tree made a
// flat table (row 0 the form root), the change log under its caps, the
// console lines, and the run's deadline test for host work with long loops.
// Nodes are named by their row index; rows are only appended, and removed
// instances keep their rows with the removed flag set.
//
// Thread-safety: one context belongs to one run, on that run's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "js/xfa/records.hpp"

namespace vl::js::xfa {

// Null, a number or a text.
using ScriptValue = std::variant<std::monostate, double, std::string>;

struct XfaNode {
  std::optional<std::uint64_t> max_occurs;
  std::optional<std::size_t> parent;  // none only for the root
  std::string name;
  std::string som;
  std::string value;
  std::string presence;
  std::string access;
  std::vector<std::size_t> children;  // removed instances stay listed
  std::uint64_t min_occurs = 0;
  std::uint64_t instance_index = 0;
  bool numeric = false;
  bool repeatable = false;
  bool removed = false;
  XfaNodeKind kind = XfaNodeKind::Subform;

  // Empty gives null; a numeric node's text that reads as a field number
  // gives that number; anything else the text.
  ScriptValue script_value() const;
};

struct XfaContext {
  std::vector<XfaNode> nodes;
  std::vector<XfaChange> changes;
  std::vector<std::string> console_lines;
  DocumentInfo document;
  // (kind, SOM expression) of value, presence and access changes.
  std::unordered_map<std::string, std::size_t> change_index;
  std::uint64_t instances_added = 0;
  std::size_t script_node = 0;
  std::size_t merge_floor = 0;
  std::uint64_t messages_recorded = 0;
  std::uint64_t changes_dropped = 0;
  std::uint64_t values_cut = 0;
  std::uint64_t messages_dropped = 0;
  std::uint64_t console_dropped = 0;

  // The run's deadline test (none: no deadline). Once it says no, the
  // context stays out of time and long host loops end early.
  std::function<bool()> deadline_test;
  bool out_of_time = false;

  // The table of the tree under a "form" root; the script node is the first
  // row of that SOM expression that is not the root, else row 1 (row 0 when
  // the table has one row).
  static XfaContext create(ScriptNode tree, std::string_view script_som, DocumentInfo document);

  const XfaNode* node(std::size_t index) const { return index < nodes.size() ? &nodes[index] : nullptr; }
  XfaNode* node(std::size_t index) { return index < nodes.size() ? &nodes[index] : nullptr; }

  // Records, merges into an earlier entry, or counts one change.
  void record_change(XfaChange change);
  // Live fields and exclusion groups only; the text cut, stored, recorded.
  bool set_value(std::size_t index, std::string text);
  // Stored and recorded as given; callers check the text is one of the
  // accepted words. Nothing for a missing row.
  void set_presence(std::size_t index, std::string text);
  void set_access(std::size_t index, std::string text);
  void push_console_line(std::string text);
  // The outcome's notes of the counters, each only when not 0.
  std::vector<std::string> notes() const;

  // The deadline test, asked on entry to host work.
  bool in_time();
  // Counts a row visited; asks the deadline test every kRowsBetweenChecks.
  bool visit_row();
  // Rows visited so far in the run.
  std::uint64_t rows_visited() const { return rows_visited_; }

 private:
  std::uint64_t rows_visited_ = 0;
};

// Appends the tree below parent (none: as the root) at that depth; gives
// the new row, or none past the depth or row cap.
std::optional<std::size_t> build_node_table(XfaContext& context, ScriptNode node, std::optional<std::size_t> parent,
                                            std::uint64_t depth);

// Recomputes the SOM expressions of a subtree from its parent's.
void assign_som_expressions(XfaContext& context, std::size_t index, std::uint64_t depth);

// Ends a run: the change log and console lines go into the outcome with
// the notes of the caps, and the result is cut (with its note) when too long.
void finish_outcome(XfaContext& context, XfaOutcome& outcome);

// The text cut after its 65536th character, and whether it was cut.
std::string cut_text(std::string text, bool& cut);
// A text of more than 4096 characters cut there, with "…" after it.
std::string cut_message(std::string text);

}  // namespace vl::js::xfa
