// A small form for FormCalc tests: a node table built by hand, names looked
// up along the parents as SOM does, and the changes a run records written
// as lines ("value Total=5", "message hi").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "js/formcalc/node_context.hpp"

namespace vl::js::formcalc::testing {

// A NodeHandle is an index into nodes_, which only grows: removal sets a flag, so handles stay
// valid for the life of the form. Lookups by name skip flagged nodes, and successful edits append
// a line to changes_ in call order. Handles aren't range checked, so callers must pass ones this
// form gave out.
class TreeContext final : public NodeContext {
 public:
  struct Node {
    std::string name;
    NodeKind kind = NodeKind::Field;
    std::string value;
    bool numeric = false;
    // Empty only for the root, which is what ends every climb along the parents.
    std::optional<NodeHandle> parent;
    std::vector<NodeHandle> children;
    std::string presence = "visible";
    std::string access = "open";
    // A removed node also stays in its parent's children list, so code that walks the list must
    // test this flag.
    bool removed = false;
    // Empty means no upper bound for add_instance.
    std::optional<std::int64_t> max;
  };

  // The root takes handle 0, the value tests pass as parent for top-level nodes and the default of
  // script_.
  TreeContext() {
    Node root;
    root.name = "form1";
    root.kind = NodeKind::Form;
    nodes_.push_back(root);
  }

  NodeHandle add(NodeHandle parent, std::string name, NodeKind kind, std::string value = {}, bool numeric = false) {
    Node n;
    n.name = std::move(name);
    n.kind = kind;
    n.value = std::move(value);
    n.numeric = numeric;
    n.parent = parent;
    nodes_.push_back(std::move(n));
    // The parent is indexed only after push_back, which may move the whole vector and would leave
    // an earlier reference dangling.
    nodes_[parent].children.push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
  }
  void set_script_node(NodeHandle h) { script_ = h; }
  // The reference holds only until the next add or add_instance, since growth can move the nodes.
  Node& node(NodeHandle h) { return nodes_[h]; }
  const std::vector<std::string>& changes() const { return changes_; }

  std::size_t node_count() const override { return nodes_.size(); }
  bool is_removed(NodeHandle h) const override { return nodes_[h].removed; }
  NodeHandle script_node() const override { return script_; }
  std::string name(NodeHandle h) const override { return nodes_[h].name; }
  // Climbs to the root, which yields an empty string that its children replace with "form1". The
  // second amount of sample_form becomes "form1.Sub[0].Row[1].amount[0]".
  std::string som_expression(NodeHandle h) const override {
    if (!nodes_[h].parent) return "";
    const std::string up = som_expression(*nodes_[h].parent);
    return (up.empty() ? "form1" : up) + "." + nodes_[h].name + "[" + std::to_string(instance_index(h)) + "]";
  }
  std::string value_text(NodeHandle h) const override { return nodes_[h].value; }
  bool is_numeric(NodeHandle h) const override { return nodes_[h].numeric; }
  std::string presence(NodeHandle h) const override { return nodes_[h].presence; }
  std::string access(NodeHandle h) const override { return nodes_[h].access; }
  NodeKind kind(NodeHandle h) const override { return nodes_[h].kind; }
  std::optional<NodeHandle> parent(NodeHandle h) const override { return nodes_[h].parent; }
  std::vector<NodeHandle> children(NodeHandle h) const override { return nodes_[h].children; }
  // Counts live siblings of the same name only, so after the first of three Rows is removed the
  // second has index 0.
  std::int64_t instance_index(NodeHandle h) const override {
    if (!nodes_[h].parent) return 0;
    const auto same = instances(*nodes_[h].parent, nodes_[h].name);
    for (std::size_t i = 0; i < same.size(); ++i) {
      if (same[i] == h) return static_cast<std::int64_t>(i);
    }
    // A removed node isn't among the instances and ends up here.
    return 0;
  }
  std::int64_t min_occurrences(NodeHandle) const override { return 1; }
  std::optional<std::int64_t> max_occurrences(NodeHandle h) const override { return nodes_[h].max; }
  std::string document_title() const override { return "Test form"; }
  std::int64_t current_page() const override { return 0; }
  std::int64_t page_count() const override { return 2; }

  // The first name is searched upwards from the node, the remaining ones downwards from each
  // match. From Total, "Row.amount" finds nothing below Total, then three Rows under Sub, then
  // their three amounts. rows_visited is 11 for this: 1 for Total, 1 + 6 for Sub and its children,
  // and 3 for the children of the Rows.
  NodeMatches resolve_som(std::string_view som, NodeHandle from) const override {
    NodeMatches m;
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at <= som.size();) {
      // Taking the smaller of npos and the size makes the last part end at the end of the text.
      // The loop runs even for an empty text, so parts[0] always exists.
      const std::size_t dot = std::min(som.find('.', at), som.size());
      parts.push_back(som.substr(at, dot - at));
      at = dot + 1;
    }
    // The first name: a child of the node or of an ancestor, or an ancestor.
    for (std::optional<NodeHandle> at = from; at && m.nodes.empty(); at = nodes_[*at].parent) {
      ++m.rows_visited;
      // The starting node doesn't match by its own name here; it can still be found as a child one
      // level up.
      if (nodes_[*at].name == parts[0] && at != from) {
        m.nodes.push_back(*at);
        break;
      }
      for (const NodeHandle c : nodes_[*at].children) {
        ++m.rows_visited;
        if (!nodes_[c].removed && nodes_[c].name == parts[0]) m.nodes.push_back(c);
      }
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
      std::vector<NodeHandle> next;
      for (const NodeHandle n : m.nodes) {
        for (const NodeHandle c : instances(n, parts[i])) next.push_back(c);
        // Counts every child looked at, removed ones included, because instances scans them all.
        m.rows_visited += nodes_[n].children.size();
      }
      // Replaced only after the loop, which is still reading m.nodes. Once a level has no match
      // the list stays empty.
      m.nodes = std::move(next);
    }
    return m;
  }
  NodeMatches find_descendants(NodeHandle h, std::string_view name) const override {
    NodeMatches m;
    walk(h, name, m);
    return m;
  }
  // The shared filter for live children by name. A position in its result is the instance number
  // that instance_index reports and remove_instance expects.
  std::vector<NodeHandle> instances(NodeHandle parent, std::string_view name) const override {
    std::vector<NodeHandle> out;
    for (const NodeHandle c : nodes_[parent].children) {
      if (!nodes_[c].removed && nodes_[c].name == name) out.push_back(c);
    }
    return out;
  }
  std::optional<NodeHandle> find_child(NodeHandle h, std::string_view name) const override {
    const auto found = instances(h, name);
    if (found.empty()) return std::nullopt;
    return found.front();
  }

  // Only fields and exclusion groups take a value; for other kinds it returns false and records
  // nothing. Writing the same text again still adds a line.
  bool set_value(NodeHandle h, std::string_view text) override {
    if (nodes_[h].kind != NodeKind::Field && nodes_[h].kind != NodeKind::ExclGroup) return false;
    nodes_[h].value = std::string(text);
    changes_.push_back("value " + nodes_[h].name + "=" + std::string(text));
    return true;
  }
  void set_presence(NodeHandle h, std::string_view p) override {
    nodes_[h].presence = std::string(p);
    changes_.push_back("presence " + nodes_[h].name + "=" + std::string(p));
  }
  void set_access(NodeHandle h, std::string_view a) override {
    nodes_[h].access = std::string(a);
    changes_.push_back("access " + nodes_[h].name + "=" + std::string(a));
  }
  void record_request(Request r, std::vector<std::string> texts) override {
    // Indexed by the integer value of Request, so the names must keep the order of that enum and
    // grow with it.
    static constexpr const char* kNames[] = {"message",  "resetData", "print",       "openUrl",
                                             "setFocus", "beep",      "recalculate", "relayout"};
    std::string line = kNames[static_cast<int>(r)];
    for (const auto& t : texts) line += " " + t;
    changes_.push_back(line);
  }
  // Needs a live instance to copy and takes the limit from the first one: with max 3 and three
  // Rows it returns nothing and records nothing.
  std::optional<NodeHandle> add_instance(std::string_view name, NodeHandle parent) override {
    const auto same = instances(parent, name);
    if (same.empty() || (nodes_[same[0]].max && static_cast<std::int64_t>(same.size()) >= *nodes_[same[0]].max)) {
      return std::nullopt;
    }
    // A real copy and not a reference, as push_back may move the source. Name, kind, parent and
    // limit carry over, but value and children are cleared, so a new Row has no amount.
    Node copy = nodes_[same[0]];
    copy.children.clear();
    copy.value.clear();
    nodes_.push_back(copy);
    nodes_[parent].children.push_back(nodes_.size() - 1);
    changes_.push_back("add " + std::string(name));
    return nodes_.size() - 1;
  }
  // The position counts live instances, so removing position 0 twice takes the first and then the
  // second Row. A position past the end changes nothing.
  void remove_instance(std::string_view name, NodeHandle parent, std::uint64_t position) override {
    const auto same = instances(parent, name);
    if (position >= same.size()) return;
    nodes_[same[position]].removed = true;
    changes_.push_back("remove " + std::string(name) + " " + std::to_string(position));
  }
  // Records the request only; the nodes stay as they were.
  void set_instances(std::string_view name, NodeHandle, std::uint64_t count) override {
    changes_.push_back("instances " + std::string(name) + " " + std::to_string(count));
  }

 private:
  // Depth first, each parent before its children, going on below a match as well. A removed node
  // is counted as visited, but its whole subtree is skipped.
  void walk(NodeHandle h, std::string_view name, NodeMatches& m) const {
    for (const NodeHandle c : nodes_[h].children) {
      ++m.rows_visited;
      if (nodes_[c].removed) continue;
      if (nodes_[c].name == name) m.nodes.push_back(c);
      walk(c, name, m);
    }
  }

  std::vector<Node> nodes_;
  NodeHandle script_ = 0;
  std::vector<std::string> changes_;
};

// form1 > Sub (subform) > Total (numeric field, empty), Name ("Ann"),
// three Row subforms each with an amount (1, 2, 3), an empty field Empty;
// the script belongs to Total.
inline TreeContext sample_form() {
  // Each call builds a new form, so edits by one test don't reach another. Handles follow the
  // order of the add calls: Sub is 1, Total 2 and Name 3.
  TreeContext t;
  const NodeHandle sub = t.add(0, "Sub", NodeKind::Subform);
  const NodeHandle total = t.add(sub, "Total", NodeKind::Field, "", true);
  t.add(sub, "Name", NodeKind::Field, "Ann");
  for (const char* amount : {"1", "2", "3"}) {
    const NodeHandle row = t.add(sub, "Row", NodeKind::Subform);
    t.add(row, "amount", NodeKind::Field, amount, true);
  }
  t.add(sub, "Empty", NodeKind::Field);
  t.set_script_node(total);
  return t;
}

}  // namespace vl::js::formcalc::testing
