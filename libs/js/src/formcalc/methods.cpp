// Method calls on nodes and host objects: answers from the node context or
// recorded requests, never a direct action.
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "js/formcalc/interpreter.hpp"

namespace vl::js::formcalc {

namespace {

// A count or position from a number: none for NaN, infinities and negatives.
std::optional<std::uint64_t> whole_count(double n) {
  if (!std::isfinite(n) || n < 0) return std::nullopt;
  if (n >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(n);
}

std::vector<std::string> reset_names(std::string_view text) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view piece = base::utf8::trim(text.substr(from, comma - from));
    if (!piece.empty()) names.emplace_back(piece);
    from = comma + 1;
  }
  return names;
}

}  // namespace

Evaluated<Value> Interpreter::set_focus_target(const Arguments& arguments) {
  if (arguments.empty()) return Value::of_text("");
  VL_TRY(Value target, eval_nested(*arguments[0]));
  const auto handles = node_handles(target);
  if (!handles.empty()) {
    return Value::of_text(context_.is_gone(handles[0]) ? "" : context_.som_expression(handles[0]));
  }
  std::string text = value_to_text(*this, target);
  const NodeMatches found = context_.resolve_som(text, context_.script_node());
  VL_CHECK(charge_rows(found.rows_visited));
  return Value::of_text(found.nodes.empty() ? text : context_.som_expression(found.nodes[0]));
}

Evaluated<Value> Interpreter::call_method(const Value& receiver, const std::string& name, const Arguments& arguments) {
  const std::string m = base::ascii_lower(name);
  auto resolve_from = [&](NodeHandle from, bool as_list) -> Evaluated<Value> {
    VL_TRY(std::string som, argument_text(arguments, 0));
    const NodeMatches found = context_.resolve_som(som, from);
    VL_CHECK(charge_rows(found.rows_visited));
    return nodes_value(found.nodes, as_list);
  };
  auto request = [&](Request r, std::vector<std::string> texts = {}) {
    context_.record_request(r, std::move(texts));
    return Value::null();
  };
  switch (receiver.kind) {
    case ValueKind::Null: return base::err("no object to call " + name + " on");
    case ValueKind::Number:
    case ValueKind::String: return base::err(value_to_text(*this, receiver) + " has no method " + name);
    case ValueKind::Node:
    case ValueKind::Xfa: {
      const NodeHandle from = receiver.kind == ValueKind::Node ? receiver.node : context_.script_node();
      if (m == "resolvenode" || m == "resolvenodes") return resolve_from(from, m == "resolvenodes");
      if (m == "recalculate") return request(Request::Recalculate);
      if (m == "remerge") return request(Request::Relayout);
      return Value::null();
    }
    case ValueKind::Host: {
      if (m == "messagebox") {
        VL_TRY(std::string text, argument_text(arguments, 0));
        request(Request::Message, {std::move(text)});
        return Value::of_number(1);
      }
      if (m == "resetdata") {
        VL_TRY(std::string text, argument_text(arguments, 0));
        return request(Request::ResetData, reset_names(text));
      }
      if (m == "print") return request(Request::Print);
      if (m == "beep") return request(Request::Beep);
      if (m == "gotourl") {
        VL_TRY(std::string url, argument_text(arguments, 0));
        return request(Request::OpenUrl, {std::move(url)});
      }
      if (m == "setfocus") {
        VL_TRY(Value target, set_focus_target(arguments));
        return request(Request::SetFocus, {std::move(target.text)});
      }
      return Value::null();
    }
    case ValueKind::Layout: {
      if (m == "page") return Value::of_number(static_cast<double>(context_.current_page() + 1));
      if (m == "abspage") return Value::of_number(static_cast<double>(context_.current_page()));
      if (m == "pagecount" || m == "abspagecount") return Value::of_number(static_cast<double>(context_.page_count()));
      if (m == "relayout" || m == "relayoutpagearea") return request(Request::Relayout);
      return Value::of_number(0);
    }
    case ValueKind::InstanceManager: {
      if (m == "addinstance" || m == "insertinstance") {
        const auto added = context_.add_instance(receiver.text, receiver.node);
        return added ? Value::of_node(*added) : Value::null();
      }
      if (m == "removeinstance" || m == "setinstances") {
        VL_TRY(double n, argument_number(arguments, 0));
        if (const auto count = whole_count(n)) {
          if (m == "removeinstance") {
            context_.remove_instance(receiver.text, receiver.node, *count);
          } else {
            context_.set_instances(receiver.text, receiver.node, *count);
          }
        }
      }
      return Value::null();
    }
    default: return Value::null();
  }
}

Done Interpreter::assign(const Expr& target, Value value) {
  value = resolve_value(*this, value);
  switch (target.kind) {
    case ExprKind::Name: {
      if (set_variable(target.text, value)) return base::ok_status<std::string>();
      VL_TRY(Value object, resolve_name(*this, target.text));
      return set_property(object, "rawValue", value);
    }
    case ExprKind::Member: {
      VL_TRY(Value object, eval_nested(*target.left));
      return set_property(object, target.text, value);
    }
    case ExprKind::Index:
    case ExprKind::Descendants: {
      VL_TRY(Value object, eval_nested(target));
      return set_property(object, "rawValue", value);
    }
    default: return base::err(std::string("cannot assign to that"));
  }
}

Done Interpreter::set_property(const Value& object, const std::string& name, const Value& value) {
  const auto done = base::ok_status<std::string>;
  switch (object.kind) {
    case ValueKind::Node: {
      const NodeHandle h = object.node;
      if (context_.is_gone(h)) return done();
      if (name == "rawValue" || name == "value" || name == "formattedValue") {
        if (context_.set_value(h, value_to_text(*this, value))) return done();
        const std::string som = context_.som_expression(h);
        return base::err((som.empty() ? std::string("the form") : som) + " is not a field");
      }
      if (name == "presence" || name == "access") {
        const std::string text = value_to_text(*this, value);
        const bool presence = name == "presence";
        static constexpr const char* kPresences[] = {"visible", "invisible", "hidden", "inactive"};
        static constexpr const char* kAccesses[] = {"open", "readOnly", "protected", "nonInteractive"};
        for (const char* accepted : presence ? kPresences : kAccesses) {
          if (text != accepted) continue;
          if (presence) {
            context_.set_presence(h, text);
          } else {
            context_.set_access(h, text);
          }
        }
        return done();
      }
      if (name.starts_with("_")) {
        const std::string instance = name.substr(1);
        if (!context_.find_child(h, instance)) return done();
        return set_property(Value::instance_manager(instance, h), "count", value);
      }
      const auto children = context_.instances(h, name);
      if (children.empty()) return base::err(context_.som_expression(h) + " has no " + name + " to assign to");
      for (const NodeHandle child : children) VL_CHECK(set_property(Value::of_node(child), "rawValue", value));
      return done();
    }
    case ValueKind::List:
      for (const Value& element : object.list) VL_CHECK(set_property(element, name, value));
      return done();
    case ValueKind::InstanceManager:
      if (base::equals_ignoring_ascii_case(name, "count")) {
        if (const auto count = whole_count(value_to_number(*this, value))) {
          context_.set_instances(object.text, object.node, *count);
        }
      }
      return done();
    default: return done();
  }
}

}  // namespace vl::js::formcalc
