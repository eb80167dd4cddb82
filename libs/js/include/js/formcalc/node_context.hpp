// What a FormCalc run sees of the form: the node table, SOM resolution, the
// instance rules and the change log. The XFA script node context implements
// it; the interpreter reads and records only through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "js/formcalc/value.hpp"
#include "js/xfa/records.hpp"

namespace vl::js::formcalc {

using NodeKind = xfa::XfaNodeKind;

// Nodes a lookup found, and how many table rows it looked at to find them
// (a run pays for the walk, not only for what it found).
struct NodeMatches {
  std::vector<NodeHandle> nodes;
  std::uint64_t rows_visited = 0;
};

// Requests a script makes of the viewer; recorded, applied after the run.
enum class Request { Message, ResetData, Print, OpenUrl, SetFocus, Beep, Recalculate, Relayout };

class NodeContext {
 public:
  virtual ~NodeContext() = default;

  // Rows of the node table; a handle at or past it is gone.
  virtual std::size_t node_count() const = 0;
  // Removed during the run through an instance manager.
  virtual bool is_removed(NodeHandle h) const = 0;
  // The node the script belongs to.
  virtual NodeHandle script_node() const = 0;

  virtual std::string name(NodeHandle h) const = 0;
  virtual std::string som_expression(NodeHandle h) const = 0;
  virtual std::string value_text(NodeHandle h) const = 0;
  virtual bool is_numeric(NodeHandle h) const = 0;
  virtual std::string presence(NodeHandle h) const = 0;
  virtual std::string access(NodeHandle h) const = 0;
  virtual NodeKind kind(NodeHandle h) const = 0;
  virtual std::optional<NodeHandle> parent(NodeHandle h) const = 0;
  virtual std::vector<NodeHandle> children(NodeHandle h) const = 0;
  virtual std::int64_t instance_index(NodeHandle h) const = 0;
  virtual std::int64_t min_occurrences(NodeHandle h) const = 0;
  // Absent when unlimited.
  virtual std::optional<std::int64_t> max_occurrences(NodeHandle h) const = 0;

  virtual std::string document_title() const = 0;
  virtual std::int64_t current_page() const = 0;  // from 0
  virtual std::int64_t page_count() const = 0;

  // SOM resolution of a text from a node.
  virtual NodeMatches resolve_som(std::string_view som, NodeHandle from) const = 0;
  // The outermost nodes of that name on every branch below the node.
  virtual NodeMatches find_descendants(NodeHandle h, std::string_view name) const = 0;
  // The live children of the parent with that name, in order.
  virtual std::vector<NodeHandle> instances(NodeHandle parent, std::string_view name) const = 0;
  virtual std::optional<NodeHandle> find_child(NodeHandle h, std::string_view name) const = 0;

  // Stores the value and records it; false for a node that is neither a
  // field nor an exclusion group.
  virtual bool set_value(NodeHandle h, std::string_view text) = 0;
  virtual void set_presence(NodeHandle h, std::string_view presence) = 0;
  virtual void set_access(NodeHandle h, std::string_view access) = 0;
  // texts: the message, URL or focus target; the names of ResetData.
  virtual void record_request(Request request, std::vector<std::string> texts) = 0;

  // The new instance, or none when the instance rules refuse it.
  virtual std::optional<NodeHandle> add_instance(std::string_view name, NodeHandle parent) = 0;
  virtual void remove_instance(std::string_view name, NodeHandle parent, std::uint64_t position) = 0;
  virtual void set_instances(std::string_view name, NodeHandle parent, std::uint64_t count) = 0;

  // Gone: no row at h, or removed.
  bool is_gone(NodeHandle h) const { return h >= node_count() || is_removed(h); }
};

}  // namespace vl::js::formcalc
