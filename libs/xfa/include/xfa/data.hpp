// The form data of the datasets packet as a tree of named nodes, the data
// paths of form objects, and the edits scripts make to the tree. Binding is
// by name: named subforms are data groups, everything else keeps its step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "xfa/model.hpp"
#include "xfa/xml.hpp"

namespace vl::xfa::data {

struct DataNode {
  std::string name;  // local name
  // A node without element children: its direct text, untrimmed; empty
  // for a data group.
  std::string value;
  std::vector<DataNode> children;
  bool operator==(const DataNode&) const = default;
};

struct PathStep {
  std::string name;
  std::uint64_t index = 0;
  bool operator==(const PathStep&) const = default;
};
using Path = std::vector<PathStep>;

struct SetValue {
  Path path;
  std::string value;
};
struct SetInstances {
  Path path;
  std::string name;
  std::uint64_t count = 0;
};
struct Remove {
  Path path;
};
using DataChange = std::variant<SetValue, SetInstances, Remove>;

// The "data" element of the first "datasets" element of the packets text;
// none when the text does not read (more than kMaxDataNodes nodes, a DTD)
// or has no data.
std::optional<DataNode> parse_data(std::string_view packets_text);
// Element children to kMaxNodeDepth levels below depth.
DataNode node_from_element(const xml::Node& element, int depth);

// "a[2].b" as (a, 2), (b, 0); pieces that are empty or SOM shortcuts ("#",
// "$") are left out; an index that does not read is 0, one above
// kMaxSomIndex is kMaxSomIndex.
Path parse_path(std::string_view som);
std::optional<PathStep> parse_step(std::string_view piece);
// The steps written as name[index], joined by full stops.
std::string path_text(const Path& path);

// Where a form object's value lives: the SOM name's steps, areas left out,
// the walk through the form ending at the first field, draw or group.
Path data_path(const model::Subform& root, std::string_view som);
Path field_data_path(const model::Subform* root, std::string_view som);
// The first child of that name, else a hit inside an unnamed subform or
// area (to 64 levels).
const model::Node* find_form_child(const std::vector<model::Node>& children, std::string_view name, int depth);

// The index-th child of the step's name at each step; the node itself for
// an empty path.
const DataNode* node_at_path(const DataNode& node, const Path& path);
DataNode* node_at_path(DataNode& node, const Path& path);
// Children of that name of the node the path reaches; 0 off the tree.
std::size_t count_at_path(const DataNode& node, const Path& path, std::string_view name);
std::optional<std::string> value_at_path(const DataNode& node, const Path& path);
// The node's value, or the trimmed values of its "value" children joined
// by line feeds (a multi-valued field).
std::optional<std::string> lookup_value(const DataNode& root, const Path& path);

// Whether a data value turns a check box with that on value on.
bool checkbox_state(std::string_view value, std::string_view on_value);

// The nodes of a tree, the node itself included.
std::size_t count_nodes(const DataNode& node);
// Creates the missing nodes of the path and gives the node reached; none
// (and nothing created) for an index past kMaxDataIndex, a path of more
// than kMaxNewPathSteps steps, or when the tree would hold more than
// kMaxDataNodes. nodes is the tree's count_nodes,
// which the caller keeps and this keeps up to date.
DataNode* ensure_path(DataNode& root, const Path& path, std::size_t& nodes);
// A script's edit of the in-memory tree, nodes kept as for ensure_path;
// false when it was skipped for those limits.
bool apply_change(DataNode& root, const DataChange& change, std::size_t& nodes);

}  // namespace vl::xfa::data
