// Small XFA node trees for the XFA host tests, SOM expressions written out
// as the engine gives them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "js/xfa/records.hpp"

namespace vl::js::xfa::testing {

inline ScriptNode node(XfaNodeKind kind, std::string name, std::string som, std::vector<ScriptNode> children = {},
                       std::string value = {}) {
  ScriptNode n;
  n.kind = kind;
  n.name = std::move(name);
  n.som = std::move(som);
  n.children = std::move(children);
  n.value = std::move(value);
  return n;
}

inline ScriptNode field(std::string name, std::string som, std::string value = {}, bool numeric = false) {
  ScriptNode n = node(XfaNodeKind::Field, std::move(name), std::move(som), {}, std::move(value));
  n.numeric = numeric;
  return n;
}

// One instance of a repeatable subform with an amount field.
inline ScriptNode row(std::string parent_som, std::uint64_t index, std::uint64_t min_occurs = 1,
                      std::optional<std::uint64_t> max_occurs = std::nullopt) {
  const std::string som = parent_som + ".row[" + std::to_string(index) + "]";
  ScriptNode r =
      node(XfaNodeKind::Subform, "row", som, {field("amount", som + ".amount[0]", std::to_string(index), true)});
  r.repeatable = true;
  r.instance_index = index;
  r.min_occurs = min_occurs;
  r.max_occurs = max_occurs;
  return r;
}

// form1 / page1 / (total, row x rows, note); row 1 holds the numeric total
// "10".
inline ScriptNode order_form(std::uint64_t rows = 3, std::uint64_t min_occurs = 1) {
  std::vector<ScriptNode> page_children{field("total", "form1[0].page1[0].total[0]", "10", true)};
  for (std::uint64_t i = 0; i < rows; ++i) page_children.push_back(row("form1[0].page1[0]", i, min_occurs));
  page_children.push_back(node(XfaNodeKind::Draw, "note", "form1[0].page1[0].note[0]", {}, "hello"));
  return node(XfaNodeKind::Subform, "form1", "form1[0]",
              {node(XfaNodeKind::Subform, "page1", "form1[0].page1[0]", std::move(page_children))});
}

}  // namespace vl::js::xfa::testing
