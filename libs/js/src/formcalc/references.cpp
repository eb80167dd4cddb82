// Bare names, member reads and the node lists references build.
#include "base/ascii.hpp"
#include "js/formcalc/interpreter.hpp"
#include "js/formcalc/limits.hpp"
#include "js/xfa/host_name.hpp"
#include "js/xfa/unmodelled_members.hpp"

namespace vl::js::formcalc {

namespace {

Value record_node(const NodeContext& c) { return Value::of_node(c.node_count() > 1 && !c.is_gone(1) ? 1 : 0); }

Value host_property(const NodeContext& c, const std::string& m) {
  if (m == "numpages") return Value::of_number(static_cast<double>(c.page_count()));
  if (m == "currentpage") return Value::of_number(static_cast<double>(c.current_page()));
  if (m == "name") return Value::of_text(xfa::kHostName);
  if (m == "apptype") return Value::of_text("Exchange-Pro");
  if (m == "version") return Value::of_text("11");
  if (m == "variation") return Value::of_text("Full");
  if (m == "language") return Value::of_text("en");
  if (m == "platform") return Value::of_text("WIN");
  if (m == "title") return Value::of_text(c.document_title());
  if (m == "calculationsenabled" || m == "validationsenabled") return Value::of_number(1);
  return Value::of_kind(ValueKind::Nothing);
}

Value event_property(const Interpreter& in, const std::string& m) {
  if (m == "name") return Value::of_text(in.event().name);
  if (m == "newtext" || m == "fulltext") return Value::of_text(in.event().new_text);
  if (m == "prevtext") return Value::of_text(in.event().prev_text);
  if (m == "change") return Value::of_text("");
  if (m == "target") return Value::of_node(in.context().script_node());
  for (const char* zero :
       {"selstart", "selend", "cancelaction", "reenter", "shift", "modifier", "keydown", "commitkey"}) {
    if (m == zero) return Value::of_number(0);
  }
  return Value::of_kind(ValueKind::Nothing);
}

Value xfa_property(const NodeContext& c, const std::string& m) {
  if (m == "form" || m == "datasets" || m == "data") return Value::of_node(0);
  if (m == "record") return record_node(c);
  if (m == "host") return Value::of_kind(ValueKind::Host);
  if (m == "layout") return Value::of_kind(ValueKind::Layout);
  if (m == "event") return Value::of_kind(ValueKind::Event);
  return Value::of_kind(ValueKind::Nothing);
}

Value instance_manager_property(const NodeContext& c, const Value& manager, const std::string& m) {
  const auto instances = c.instances(manager.node, manager.text);
  if (m == "count") return Value::of_number(static_cast<double>(instances.size()));
  if (m == "min") return Value::of_number(instances.empty() ? 0 : static_cast<double>(c.min_occurrences(instances[0])));
  if (m == "max") {
    const auto max = instances.empty() ? std::nullopt : c.max_occurrences(instances[0]);
    return Value::of_number(max ? static_cast<double>(*max) : -1);
  }
  if (m == "classname") return Value::of_text("instanceManager");
  return Value::of_kind(ValueKind::Nothing);
}

}  // namespace

Evaluated<Value> resolve_name(Interpreter& in, const std::string& name) {
  if (const Value* v = in.find_variable(name)) return *v;
  const NodeContext& c = in.context();
  const std::string lower = base::ascii_lower(name);
  if (lower == "$" || lower == "this") return Value::of_node(c.script_node());
  if (lower == "$host") return Value::of_kind(ValueKind::Host);
  if (lower == "$layout") return Value::of_kind(ValueKind::Layout);
  if (lower == "$event") return Value::of_kind(ValueKind::Event);
  if (lower == "$form" || lower == "$data" || lower == "$dataset" || lower == "$datasets") return Value::of_node(0);
  if (lower == "$record") return record_node(c);
  if (lower == "$template" || lower == "$xfa" || lower == "xfa") return Value::of_kind(ValueKind::Xfa);
  if (name.starts_with("_")) {
    const std::string instance = name.substr(1);
    const NodeMatches found = c.resolve_som(instance, c.script_node());
    VL_CHECK(in.charge_rows(found.rows_visited));
    if (!found.nodes.empty()) {
      if (const auto parent = c.parent(found.nodes.front())) return Value::instance_manager(instance, *parent);
    }
    return base::err("unknown instance manager _" + instance);
  }
  const NodeMatches found = c.resolve_som(name, c.script_node());
  VL_CHECK(in.charge_rows(found.rows_visited));
  if (found.nodes.empty()) return base::err("unknown name " + name);
  return nodes_value(found.nodes, false);
}

Value node_member(const Interpreter& in, NodeHandle h, const std::string& m) {
  const NodeContext& c = in.context();
  if (c.is_gone(h)) return Value::null();
  if (m == "rawValue" || m == "value" || m == "formattedValue") return node_value(in, h);
  if (m == "name") return Value::of_text(c.name(h));
  if (m == "somExpression") return Value::of_text(c.som_expression(h));
  if (m == "className") return Value::of_text(xfa::kind_name(c.kind(h)));
  if (m == "index" || m == "instanceIndex") return Value::of_number(static_cast<double>(c.instance_index(h)));
  if (m == "presence") return Value::of_text(c.presence(h));
  if (m == "access") return Value::of_text(c.access(h));
  if (m == "isNull") return Value::of_number(c.value_text(h).empty() ? 1 : 0);
  if (m == "mandatory") return Value::of_text("disabled");
  const auto parent = c.parent(h);
  if (m == "parent") return parent ? Value::of_node(*parent) : Value::null();
  if (m == "nodes") return nodes_value(c.children(h), true);
  if (m == "all") return parent ? nodes_value(c.instances(*parent, c.name(h)), true) : Value::of_node(h);
  if (m == "instanceManager") return parent ? Value::instance_manager(c.name(h), *parent) : Value::null();
  if (xfa::is_unmodelled_member(m)) return Value::of_kind(ValueKind::Nothing);
  if (m.starts_with("_")) {
    const std::string instance = m.substr(1);
    return c.find_child(h, instance) ? Value::instance_manager(instance, h) : Value::null();
  }
  return nodes_value(c.instances(h, m), false);
}

Evaluated<Value> get_property(Interpreter& in, const Value& o, const std::string& m) {
  const std::string lower = base::ascii_lower(m);
  switch (o.kind) {
    case ValueKind::Null: return base::err("no object to take " + m + " from");
    case ValueKind::Number:
    case ValueKind::String: return base::err(value_to_text(in, o) + " has no property " + m);
    case ValueKind::Node: return node_member(in, o.node, m);
    case ValueKind::List: {
      std::vector<Value> results;
      std::set<NodeHandle> seen;
      // Repeated nodes add nothing but still cost their walk.
      VL_CHECK(in.charge_rows(o.list.size()));
      for (const Value& element : o.list) {
        VL_TRY(Value r, get_property(in, element, m));
        if (r.kind == ValueKind::Null) continue;
        if (r.kind == ValueKind::List) {
          for (Value& inner : r.list) VL_CHECK(add_distinct(in, results, seen, std::move(inner)));
        } else {
          VL_CHECK(add_distinct(in, results, seen, std::move(r)));
        }
      }
      if (results.empty()) return Value::null();
      if (results.size() == 1) return std::move(results.front());
      return Value::of_list(std::move(results));
    }
    case ValueKind::Host: return host_property(in.context(), lower);
    case ValueKind::Event: return event_property(in, lower);
    case ValueKind::Xfa: return xfa_property(in.context(), lower);
    case ValueKind::InstanceManager: return instance_manager_property(in.context(), o, lower);
    case ValueKind::Layout:
    case ValueKind::Nothing: break;
  }
  return Value::of_kind(ValueKind::Nothing);
}

std::vector<NodeHandle> node_handles(const Value& v) {
  std::vector<NodeHandle> out;
  if (v.kind == ValueKind::Node) out.push_back(v.node);
  if (v.kind == ValueKind::List) {
    for (const Value& e : v.list) {
      const auto inner = node_handles(e);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

Done add_distinct(Interpreter& in, std::vector<Value>& list, std::set<NodeHandle>& seen, Value v) {
  if (v.kind == ValueKind::Node && !seen.insert(v.node).second) return base::ok_status<std::string>();
  list.push_back(std::move(v));
  if (list.size() > kMaxListLength) return base::err(std::string(kListTooLong));
  return in.charge_steps(1);
}

Done collect_distinct_nodes(Interpreter& in, std::vector<NodeHandle>& list, std::set<NodeHandle>& seen,
                            const std::vector<NodeHandle>& handles) {
  for (const NodeHandle h : handles) {
    if (!seen.insert(h).second) continue;
    list.push_back(h);
    if (list.size() > kMaxListLength) return base::err(std::string(kListTooLong));
  }
  // Paid by the handles walked, not only by those added.
  return in.charge_rows(handles.size());
}

Value nodes_value(const std::vector<NodeHandle>& handles, bool as_list) {
  if (!as_list && handles.empty()) return Value::null();
  if (!as_list && handles.size() == 1) return Value::of_node(handles.front());
  std::vector<Value> items;
  items.reserve(handles.size());
  for (const NodeHandle h : handles) items.push_back(Value::of_node(h));
  return Value::of_list(std::move(items));
}

}  // namespace vl::js::formcalc
