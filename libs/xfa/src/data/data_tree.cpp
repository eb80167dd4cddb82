// Reading the data tree and walking it by path.
#include <algorithm>

#include "base/utf8.hpp"
#include "xfa/data.hpp"
#include "xfa/limits.hpp"

namespace vl::xfa::data {

namespace {

// Depth-first in document order, so the first element named "datasets" wins whatever its
// namespace. The element passed in is tested too, which covers a packet whose root is the datasets
// element itself.
const xml::Node* find_datasets(const xml::Node& element) {
  if (element.name == "datasets") return &element;
  for (const xml::Node& c : element.children) {
    if (!c.is_element()) continue;
    if (const xml::Node* found = find_datasets(c)) return found;
  }
  return nullptr;
}

}  // namespace

DataNode node_from_element(const xml::Node& element, int depth) {
  DataNode node;
  node.name = element.name;
  // The cut-off that ends the recursion: at kMaxNodeDepth the element children are not copied, and
  // the node is then treated as a leaf holding only its own direct text.
  if (depth < kMaxNodeDepth) {
    for (const xml::Node& c : element.children) {
      if (c.is_element()) node.children.push_back(node_from_element(c, depth + 1));
    }
  }
  // Only a leaf gets a value. In mixed content such as "x<b>y</b>" the "x" is left out and the
  // text sits on the child b.
  if (node.children.empty()) {
    for (const xml::Node& c : element.children) {
      if (!c.is_element()) node.value += c.text;
    }
  }
  return node;
}

std::optional<DataNode> parse_data(std::string_view packets_text) {
  auto doc = xml::read(packets_text, kMaxDataNodes);
  if (!doc.ok()) return std::nullopt;
  const xml::Node* datasets = find_datasets(doc->root());
  const xml::Node* data = datasets != nullptr ? datasets->child("data") : nullptr;
  if (data == nullptr) return std::nullopt;
  return node_from_element(*data, 0);
}

namespace {

// A template so that the const and the mutable node_at_path share one search. An empty path
// returns the starting node, and a step without a match returns null.
template <typename Node>
Node* walk(Node& node, const Path& path) {
  Node* at = &node;
  for (const PathStep& step : path) {
    // The index counts only siblings of the same name: among children a, b, c, b the step b[1]
    // reaches the fourth child.
    std::uint64_t seen = 0;
    Node* next = nullptr;
    for (Node& c : at->children) {
      if (c.name != step.name) continue;
      if (seen++ == step.index) {
        next = &c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at;
}

}  // namespace

const DataNode* node_at_path(const DataNode& node, const Path& path) { return walk(node, path); }

DataNode* node_at_path(DataNode& node, const Path& path) { return walk(node, path); }

std::size_t count_at_path(const DataNode& node, const Path& path, std::string_view name) {
  const DataNode* at = node_at_path(node, path);
  if (at == nullptr) return 0;
  std::size_t count = 0;
  for (const DataNode& c : at->children) count += c.name == name ? 1 : 0;
  return count;
}

std::optional<std::string> value_at_path(const DataNode& node, const Path& path) {
  const DataNode* at = node_at_path(node, path);
  if (at == nullptr) return std::nullopt;
  return at->value;
}

std::optional<std::string> lookup_value(const DataNode& root, const Path& path) {
  const DataNode* at = node_at_path(root, path);
  if (at == nullptr) return std::nullopt;
  // A node counts as a list only if it has children and all of them are named "value"; one other
  // child makes it an ordinary node, answered with its own value.
  const bool multi = !at->children.empty() && std::all_of(at->children.begin(), at->children.end(),
                                                          [](const DataNode& c) { return c.name == "value"; });
  if (!multi) return at->value;
  std::string out;
  std::size_t joined = 0;
  for (const DataNode& c : at->children) {
    const std::string_view v = base::utf8::trim(c.value);
    if (v.empty()) continue;
    // Blank values are skipped before this count, so they don't use up the limit.
    if (joined++ == kMaxJoinedValues) break;
    if (!out.empty()) out += '\n';
    out += v;
  }
  return out;
}

bool checkbox_state(std::string_view value, std::string_view on_value) {
  const std::string_view v = base::utf8::trim(value);
  if (v == on_value) return true;
  std::string lower(v);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower.empty() || lower == "0" || lower == "off" || lower == "false" || lower == "no") return false;
  // Text that is neither the on value nor a known off word is on only if the field has a blank on
  // value: "1" is on then, but off when the on value is "A".
  return base::utf8::trim(on_value).empty();
}

}  // namespace vl::xfa::data
