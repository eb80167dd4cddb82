// Script edits of the in-memory data tree. Each step creates at most
// kMaxDataIndex + 1 siblings, and the whole tree is held to kMaxDataNodes
// (the reader's own limit), so edits with large indexes over many steps
// cannot grow it without end; paths are at most kMaxNewPathSteps long.
#include <algorithm>

#include "xfa/data.hpp"
#include "xfa/limits.hpp"

namespace vl::xfa::data {

namespace {

std::uint64_t count_named(const DataNode& node, std::string_view name) {
  return static_cast<std::uint64_t>(
      std::count_if(node.children.begin(), node.children.end(), [&](const DataNode& c) { return c.name == name; }));
}

}  // namespace

std::size_t count_nodes(const DataNode& node) {
  std::size_t n = 1;
  for (const DataNode& c : node.children) n += count_nodes(c);
  return n;
}

DataNode* ensure_path(DataNode& root, const Path& path, std::size_t& nodes) {
  // The tree is walked recursively; it grows no deeper than it is read.
  if (path.size() > kMaxNewPathSteps) return nullptr;
  // Checked before anything is created, so a refused path leaves no trace.
  std::size_t adding = 0;
  const DataNode* probe = &root;
  for (std::size_t k = 0; k < path.size(); ++k) {
    if (path[k].index > kMaxDataIndex) return nullptr;
    if (probe == nullptr) {
      adding += path[k].index + 1;
      continue;
    }
    const std::uint64_t have = count_named(*probe, path[k].name);
    if (have <= path[k].index) adding += path[k].index - have + 1;
    probe = node_at_path(*probe, Path{path[k]});
  }
  if (nodes + adding > kMaxDataNodes) return nullptr;
  nodes += adding;
  DataNode* at = &root;
  for (const PathStep& step : path) {
    const std::uint64_t have = count_named(*at, step.name);
    for (std::uint64_t i = have; i <= step.index; ++i) at->children.push_back(DataNode{step.name, {}, {}});
    at = node_at_path(*at, Path{step});
  }
  return at;
}

bool apply_change(DataNode& root, const DataChange& change, std::size_t& nodes) {
  if (const auto* set = std::get_if<SetValue>(&change)) {
    DataNode* node = ensure_path(root, set->path, nodes);
    if (node == nullptr) return false;
    if (node->children.empty()) node->value = set->value;  // a data group keeps its (empty) value
    return true;
  }
  if (const auto* instances = std::get_if<SetInstances>(&change)) {
    if (instances->count == 0) return true;
    Path path = instances->path;
    path.push_back({instances->name, std::min<std::uint64_t>(instances->count - 1, kMaxDataIndex)});
    return ensure_path(root, path, nodes) != nullptr;
  }
  const Path& path = std::get<Remove>(change).path;
  if (path.empty()) return true;
  DataNode* parent = node_at_path(root, Path(path.begin(), path.end() - 1));
  if (parent == nullptr) return true;
  std::uint64_t seen = 0;
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (it->name == path.back().name && seen++ == path.back().index) {
      nodes -= std::min(nodes, count_nodes(*it));
      parent->children.erase(it);
      break;
    }
  }
  return true;
}

}  // namespace vl::xfa::data
