/*
 * Collects the form's field values for export and writes them as nested XFDF field elements. The
 * gathered list is flat, with full dotted names; the writer cuts each name at its dots and merges
 * shared prefixes into one tree. That tree is complete before any output, so fields with a common
 * prefix share an element even when they are far apart in the list.
 */
#include "field_tree.hpp"

#include <map>
#include <utility>

#include "formats.hpp"
#include "forms/read_fields.hpp"

namespace vl::xfdf::detail {

std::vector<ExportedField> exported_fields(const cos::Document& document) {
  std::vector<ExportedField> out;
  for (forms::Field& field : forms::read_fields(document)) {
    if (field.kind == forms::FieldKind::PushButton || field.kind == forms::FieldKind::Signature) continue;
    std::vector<std::string> values = std::move(field.value);
    const bool toggle = field.kind == forms::FieldKind::CheckBox || field.kind == forms::FieldKind::Radio;
    if (toggle && values.empty()) values.emplace_back("Off");
    out.push_back({std::move(field.name), field.kind, std::move(values)});
  }
  return out;
}

namespace {

// Nodes in one vector, children by index, so that neither building nor
// destroying a deep tree recurses.
struct Node {
  std::string name;
  std::vector<std::string> values;
  std::vector<std::size_t> children;
};

}  // namespace

void write_field_tree(const std::vector<ExportedField>& fields, std::string& out) {
  // Node 0 is the unnamed root, which gets no tag of its own.
  std::vector<Node> nodes(1);
  // Keyed by parent index and name part, so the "x" of "a.x" and that of "b.x" are separate nodes.
  std::map<std::pair<std::size_t, std::string>, std::size_t> child_of;
  for (const ExportedField& field : fields) {
    std::size_t node = 0;
    std::size_t start = 0;
    while (true) {
      const std::size_t dot = field.name.find('.', start);
      std::string part = field.name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      // nodes.size() is the index a new node will take. For "a.b" then "a.c", a is 1 and b is 2;
      // the second name finds a again and adds c as 3.
      auto [it, added] = child_of.try_emplace({node, part}, nodes.size());
      if (added) {
        nodes[node].children.push_back(nodes.size());
        nodes.push_back({std::move(part), {}, {}});
      }
      node = it->second;
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    // Values may sit on an inner node too, as with "a" beside "a.b". When a full name occurs
    // twice, the later field's values replace the earlier ones.
    nodes[node].values = field.values;
  }
  // Depth-first: a start tag and values on entry, the end tag after the
  // last child.
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == nodes[node].children.size()) {
      if (node != 0) out += "</field>\n";
      stack.pop_back();
      continue;
    }
    const Node& child = nodes[nodes[node].children[next++]];
    out += "<field name=\"" + xml_escape(child.name) + "\">";
    for (const std::string& value : child.values) out += "<value>" + xml_escape(value) + "</value>";
    // The index is recovered from the child's address, which works because nodes no longer grows.
    // This push can invalidate node and next, so it must stay the last step of the loop.
    stack.emplace_back(static_cast<std::size_t>(&child - nodes.data()), 0);
  }
}

}  // namespace vl::xfdf::detail
