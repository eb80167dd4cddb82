/*
 * Walks a dotted path over the node tree in an XfaContext and returns the indexes of the nodes it
 * reaches. resolve_som picks a starting node, through take_shortcut if the expression opens with
 * one, then turns the current list of nodes into the next list, one path step at a time. Each step
 * gathers matches by name with instances or find_descendants and lets the bracketed index choose
 * among them. These lookups pass over nodes marked removed. The context's time and row limits can
 * end the walk early.
 */
#include "js/xfa/som.hpp"

#include <cstdint>
#include <string>
#include <unordered_set>

#include "base/utf8.hpp"
#include "js/xfa/limits.hpp"

namespace vl::js::xfa {

namespace {

// The shortcut the expression begins with, as its node; the expression
// keeps what follows it.
std::optional<std::size_t> take_shortcut(std::string_view& expression, std::size_t start) {
  // The entries marked root lead to node 0; "$" and "this" lead to the caller's start node.
  static const struct {
    std::string_view text;
    bool root;
  } kShortcuts[] = {{"$form", true},      {"xfa.form", true}, {"$record", true}, {"xfa.datasets.data", true},
                    {"xfa.record", true}, {"$", false},       {"this", false}};
  for (const auto& shortcut : kShortcuts) {
    if (!expression.starts_with(shortcut.text)) continue;
    std::string_view rest = expression.substr(shortcut.text.size());
    // A shortcut counts only as a whole step: "$form.a" is taken and leaves ".a", while
    // "xfa.formulas" is not taken as "xfa.form", nor "thisRow" as "this".
    if (!rest.empty() && rest.front() != '.' && rest.front() != '[') continue;
    expression = rest;
    return shortcut.root ? 0 : start;
  }
  return std::nullopt;
}

// Digits after an optional "+".
std::optional<std::uint64_t> read_index(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Nineteen digits come to at most 9999999999999999999, which fits in 64 bits, so the loop below
  // can't overflow.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

std::vector<std::size_t> instances(const XfaContext& context, std::size_t node, std::string_view name) {
  std::vector<std::size_t> found;
  const XfaNode* row = context.node(node);
  if (!row) return found;
  for (std::size_t child : row->children) {
    const XfaNode* c = context.node(child);
    if (c && !c->removed && c->name == name) found.push_back(child);
  }
  return found;
}

std::optional<std::size_t> find_child(const XfaContext& context, std::size_t node, std::string_view name) {
  const XfaNode* row = context.node(node);
  if (!row) return std::nullopt;
  for (std::size_t child : row->children) {
    const XfaNode* c = context.node(child);
    if (c && !c->removed && c->name == name) return child;
  }
  return std::nullopt;
}

// A matching child is reported but not searched further, so a node of the same name inside it is
// not found. Results come in document order.
std::vector<std::size_t> find_descendants(XfaContext& context, std::size_t node, std::string_view name,
                                          std::uint64_t depth) {
  std::vector<std::size_t> found;
  if (depth > kMaxNodeDepth || !context.node(node)) return found;
  for (std::size_t child : context.nodes[node].children) {
    // Stops with the partial list; resolve_som checks out_of_time before it uses the matches.
    if (!context.visit_row()) return found;
    const XfaNode* c = context.node(child);
    if (!c || c->removed) continue;
    if (c->name == name) {
      found.push_back(child);
    } else {
      std::vector<std::size_t> below = find_descendants(context, child, name, depth + 1);
      found.insert(found.end(), below.begin(), below.end());
    }
  }
  return found;
}

std::vector<std::size_t> resolve_som(XfaContext& context, std::size_t start, std::string_view expression) {
  if (!context.in_time()) return {};
  expression = base::utf8::trim(expression);
  if (expression.empty()) return {start};
  std::vector<std::size_t> current{start};
  if (auto shortcut = take_shortcut(expression, start)) current = {*shortcut};
  for (std::uint64_t steps = 0; !expression.empty() && steps < kMaxSomSteps; ++steps) {
    const bool descendant = expression.find("..") != std::string_view::npos;
    while (expression.starts_with('.')) expression.remove_prefix(1);
    // For "Row[2].x" the name is "Row", the index "2", and ".x" stays for the next pass. Without a
    // closing bracket the whole rest is the index.
    const std::size_t step_end = expression.find_first_of(".[");
    const std::string_view name = base::utf8::trim(expression.substr(0, step_end));
    expression = step_end == std::string_view::npos ? std::string_view() : expression.substr(step_end);
    std::optional<std::string_view> index;
    if (expression.starts_with('[')) {
      const std::size_t close = expression.find(']');
      index =
          base::utf8::trim(expression.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      expression = close == std::string_view::npos ? std::string_view() : expression.substr(close + 1);
    }
    // An index that does not read chooses nothing.
    const std::uint64_t position = index && *index != "*" ? read_index(*index).value_or(UINT64_MAX) : UINT64_MAX;
    std::vector<std::size_t> next;
    std::unordered_set<std::size_t> seen;
    auto append = [&](std::size_t found) {
      // Keeps first-seen order and drops repeats: two siblings that both step to "parent" give
      // that parent once.
      if (seen.insert(found).second) next.push_back(found);
    };
    for (std::size_t node : current) {
      if (!context.visit_row()) return {};
      // A step without a name, as after the last dot of "a.", matches nothing, so the result is
      // empty.
      if (name.empty()) continue;
      const XfaNode* row = context.node(node);
      if (name == "parent") {
        if (row && row->parent) append(*row->parent);
        continue;
      }
      std::vector<std::size_t> matches =
          descendant ? find_descendants(context, node, name, 0) : instances(context, node, name);
      // Only the first step looks outward: if the start node has no such child, its ancestors'
      // children are tried, nearest first. A field can thus name its sibling directly. A shortcut
      // is not counted as a step.
      if (matches.empty() && steps == 0 && !descendant) {
        std::optional<std::size_t> ancestor = row ? row->parent : std::nullopt;
        for (std::uint64_t up = 0; ancestor && up < kMaxScopeAncestors && matches.empty(); ++up) {
          matches = instances(context, *ancestor, name);
          const XfaNode* a = context.node(*ancestor);
          ancestor = a ? a->parent : std::nullopt;
        }
      }
      if (context.out_of_time) return {};
      // Without an index each current node gives its first match, so "Row[*].amount" yields one
      // amount per row.
      if (!index) {
        if (!matches.empty()) append(matches.front());
      } else if (*index == "*") {
        for (std::size_t match : matches) append(match);
      } else if (position < matches.size()) {
        append(matches[position]);
      }
    }
    current = std::move(next);
    if (current.empty()) return current;
  }
  return current;
}

}  // namespace vl::js::xfa
