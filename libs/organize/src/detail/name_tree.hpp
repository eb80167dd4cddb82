// The walk over a name tree (/Dests, /EmbeddedFiles): explicit stack,
// every referenced node read once, at most kMaxNameTreeDepth levels below
// the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "organize/limits.hpp"

namespace vl::organize::detail {

// One node as the walk meets it: its object id when it was reached through
// a reference, its dictionary, its depth (the root is 0).
struct NameTreeNode {
  std::optional<cos::ObjectId> id;
  const cos::Dictionary& dict;
  std::size_t depth;
};

// The order a node's kids are met in.
enum class KidOrder : std::uint8_t {
  LastFirst,  // stacked in array order, so the last kid is met first
  InOrder,    // tree order: a node, then each kid's subtree in array order
};

// Calls visit(const NameTreeNode&) for the root and every node below it;
// a visit that returns bool ends the walk by returning false. Nodes that
// are not dictionaries, deeper than the limit or reached a second time
// through a reference are passed over, so each node is read once.
template <typename Visit>
void walk_name_tree(const cos::Document& document, const cos::Object& root, Visit&& visit,
                    KidOrder order = KidOrder::LastFirst) {
  struct Pending {
    cos::Object value;  // a reference, or a node written in place
    std::size_t depth;
  };
  std::vector<Pending> stack{{root, 0}};
  std::unordered_set<cos::ObjectId> visited;
  while (!stack.empty()) {
    const Pending item = std::move(stack.back());
    stack.pop_back();
    if (item.depth > kMaxNameTreeDepth) continue;
    const std::optional<cos::ObjectId> id = item.value.as_reference();
    if (id && !visited.insert(*id).second) continue;
    // Followed one step, so that every node read is one the visited set saw.
    const cos::Resolved<cos::Object> node =
        id ? cos::Resolved<cos::Object>(document.object(id->number)) : cos::Resolved<cos::Object>(item.value);
    if (!node->as_dict()) continue;
    const NameTreeNode current{id, *node->as_dict(), item.depth};
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, const NameTreeNode&>, bool>) {
      if (!visit(current)) return;
    } else {
      visit(current);
    }
    const cos::Resolved<cos::Object::Array> kids =
        cos::array(document, cos::Resolved<cos::Dictionary>(node, node->as_dict()), cos::names::kKids);
    if (!kids) continue;
    if (order == KidOrder::LastFirst) {
      for (const cos::Object& kid : *kids) stack.push_back({kid, item.depth + 1});
    } else {
      for (auto kid = kids->rbegin(); kid != kids->rend(); ++kid) {
        stack.push_back({*kid, item.depth + 1});
      }
    }
  }
}

// The key of a /Names pair as name bytes: a string's or a name's bytes,
// followed through references; none for anything else.
inline std::optional<base::ByteVec> name_key(const cos::Document& document, const cos::Object& key) {
  const cos::Resolved<cos::Object> value = cos::resolve(document, key);
  if (const cos::PdfString* s = value->as_string()) return s->bytes;
  if (const base::ByteVec* n = value->as_name()) return *n;
  return std::nullopt;
}

}  // namespace vl::organize::detail
