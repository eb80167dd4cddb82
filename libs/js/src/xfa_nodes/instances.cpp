/*
 * Adds and removes the repeated instances of a named node under one parent. add_instance clones
 * the last instance, numbers it and gives it paths; remove_instance marks a row as removed and
 * renumbers those behind it; set_instances repeats one or the other until the count fits or it can
 * go no further. Each success ends in one recorded change. Rows are marked and not erased, so the
 * indexes other rows hold stay valid.
 */
#include "js/xfa/instances.hpp"

#include <algorithm>

#include "js/xfa/limits.hpp"
#include "js/xfa/som.hpp"

namespace vl::js::xfa {

// Copies the shape but not the value, and leaves the paths empty for assign_som_expressions, which
// add_instance runs once the copy is linked in.
std::optional<std::size_t> clone_subtree(XfaContext& context, std::size_t source, std::size_t parent,
                                         std::uint64_t depth) {
  if (depth > kMaxNodeDepth || context.nodes.size() >= kMaxNodes || !context.node(source)) return std::nullopt;
  const std::size_t index = context.nodes.size();
  {
    const XfaNode& from = context.nodes[source];
    XfaNode row;
    row.name = from.name;
    row.kind = from.kind;
    row.presence = from.presence;
    row.access = from.access;
    row.numeric = from.numeric;
    row.repeatable = from.repeatable;
    row.min_occurs = from.min_occurs;
    row.max_occurs = from.max_occurs;
    row.instance_index = from.instance_index;
    row.parent = parent;
    context.nodes.push_back(std::move(row));  // invalidates `from`
  }
  std::vector<std::size_t> children;
  const std::vector<std::size_t> source_children = context.nodes[source].children;
  for (std::size_t child : source_children) {
    const XfaNode* c = context.node(child);
    // Of a repeated child only instance 0 is copied: a model with 3 rows gives a clone with 1.
    if (!c || c->removed || (c->repeatable && c->instance_index != 0)) continue;
    if (auto copy = clone_subtree(context, child, index, depth + 1)) children.push_back(*copy);
  }
  context.nodes[index].children = std::move(children);
  return index;
}

std::optional<std::size_t> add_instance(XfaContext& context, std::size_t parent, std::string_view name) {
  const std::vector<std::size_t> set = instances(context, parent, name);
  if (set.empty()) return std::nullopt;
  const std::size_t model = set.back();
  const XfaNode* row = context.node(model);
  if (!row || !row->repeatable || (row->max_occurs && set.size() >= *row->max_occurs) ||
      context.instances_added >= kMaxAddedInstances) {
    return std::nullopt;
  }
  auto copy = clone_subtree(context, model, parent, 0);
  if (!copy) return std::nullopt;
  // Must precede the path assignment: after instances 0 and 1 the copy becomes 2, and its path is
  // built from that number.
  context.nodes[*copy].instance_index = set.size();
  std::vector<std::size_t>& siblings = context.nodes[parent].children;
  auto at = std::find(siblings.begin(), siblings.end(), model);
  siblings.insert(at == siblings.end() ? siblings.end() : at + 1, *copy);
  assign_som_expressions(context, *copy, 0);
  ++context.instances_added;
  context.record_change({ChangeKind::AddInstance, context.nodes[*copy].som, {}, {}});
  return copy;
}

void remove_instance(XfaContext& context, std::size_t parent, std::string_view name, std::uint64_t position) {
  const std::vector<std::size_t> set = instances(context, parent, name);
  if (position >= set.size()) return;
  XfaNode& victim = context.nodes[set[position]];
  // At least one instance stays even if min_occurs is 0, as add_instance needs a model to clone.
  if (set.size() <= std::max<std::uint64_t>(victim.min_occurs, 1)) return;
  std::string som = victim.som;
  victim.removed = true;
  // Removing position 1 of 4 turns instances 2 and 3 into 1 and 2; the recorded path is the one
  // from before.
  for (std::size_t i = position + 1; i < set.size(); ++i) {
    context.nodes[set[i]].instance_index = i - 1;
    assign_som_expressions(context, set[i], 0);
  }
  context.record_change({ChangeKind::RemoveInstance, std::move(som), {}, {}});
}

void set_instances(XfaContext& context, std::size_t parent, std::string_view name, std::uint64_t count) {
  const std::uint64_t target = std::min<std::uint64_t>(count, kMaxAddedInstances);
  for (std::uint64_t round = 0; round < kMaxAddedInstances; ++round) {
    // Each round scans the parent's children, which may be many.
    if (!context.in_time()) return;
    const std::size_t have = instances(context, parent, name).size();
    if (have < target) {
      if (!add_instance(context, parent, name)) return;
    } else if (have == target) {
      return;
    } else {
      remove_instance(context, parent, name, have - 1);
      // A set no smaller after the removal means it was refused, and later rounds would be refused
      // too.
      if (instances(context, parent, name).size() == have) return;
    }
  }
}

}  // namespace vl::js::xfa
