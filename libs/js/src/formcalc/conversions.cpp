// Value conversions that read nodes through the run's context.
#include <limits>

#include "js/formcalc/interpreter.hpp"

namespace vl::js::formcalc {

namespace {

// Tests against the room left above a, since a + b itself would already have wrapped.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The bytes a value would have to copy or compare, nested lists included. Kinds without text weigh
// 0.
std::uint64_t weight_bytes(const Interpreter& in, const Value& v) {
  switch (v.kind) {
    case ValueKind::String: return v.text.size();
    case ValueKind::Node: {
      const NodeContext& c = in.context();
      return c.is_gone(v.node) ? 0 : c.value_text(v.node).size();
    }
    case ValueKind::List: {
      std::uint64_t sum = 0;
      // The 16 for each element keeps a long list of empty values from weighing nothing: a list of
      // "abc" and null weighs 16 + 3 + 16 + 0 = 35.
      for (const Value& e : v.list) sum = add_saturating(add_saturating(sum, 16), weight_bytes(in, e));
      return sum;
    }
    default: return 0;
  }
}

}  // namespace

// Reads a node as null, a number or a text, never as another node or a list, which is why the
// functions below can call themselves on the result without looping.
Value node_value(const Interpreter& in, NodeHandle h) {
  const NodeContext& c = in.context();
  // Has to come before the text is read, as the handle may outlive its node.
  if (c.is_gone(h)) return Value::null();
  std::string text = c.value_text(h);
  if (text.empty()) return Value::null();
  if (c.is_numeric(h)) {
    // A numeric node whose text is not a number falls through and keeps its text, so "12" becomes
    // the number 12 but "abc" stays "abc".
    if (const auto n = text_to_number(text)) return Value::of_number(*n);
  }
  return Value::of_text(std::move(text));
}

// Replaces nodes by their values at every depth of a list. The list keeps its length and order,
// with null standing where a node is gone or empty; other kinds are returned as they are.
Value resolve_value(const Interpreter& in, const Value& v) {
  if (v.kind == ValueKind::Node) return node_value(in, v.node);
  if (v.kind != ValueKind::List) return v;
  std::vector<Value> items;
  items.reserve(v.list.size());
  for (const Value& e : v.list) items.push_back(resolve_value(in, e));
  return Value::of_list(std::move(items));
}

std::string value_to_text(const Interpreter& in, const Value& v) {
  switch (v.kind) {
    case ValueKind::Null: return "";
    case ValueKind::Number: return number_to_text(v.number);
    case ValueKind::String: return v.text;
    case ValueKind::Node: return value_to_text(in, node_value(in, v.node));
    // A list reads as its first element, here and in value_to_number; the rest is ignored.
    case ValueKind::List: return v.list.empty() ? "" : value_to_text(in, v.list.front());
    case ValueKind::Host: return "host";
    case ValueKind::Layout: return "layout";
    case ValueKind::Event: return "event";
    case ValueKind::Xfa: return "xfa";
    case ValueKind::InstanceManager: return "instanceManager";
    case ValueKind::Nothing: break;
  }
  return "";
}

// Never fails: null, text that is not a number, an empty list and the host objects all give 0.
double value_to_number(const Interpreter& in, const Value& v) {
  switch (v.kind) {
    case ValueKind::Number: return v.number;
    case ValueKind::String: return text_to_number(v.text).value_or(0);
    case ValueKind::Node: return value_to_number(in, node_value(in, v.node));
    case ValueKind::List: return v.list.empty() ? 0 : value_to_number(in, v.list.front());
    default: return 0;
  }
}

bool is_true(const Interpreter& in, const Value& v) {
  switch (v.kind) {
    case ValueKind::Null: return false;
    // The self-comparison is false only for NaN, which therefore counts as false.
    case ValueKind::Number: return v.number == v.number && v.number != 0;
    case ValueKind::String: {
      const auto n = text_to_number(v.text);
      // Text is true only as a non-zero number, so "0", "" and "abc" are all false.
      return n && *n != 0;
    }
    case ValueKind::Node: return is_true(in, node_value(in, v.node));
    // A list is true when it has elements, whatever they hold: a list of one 0 is true here
    // although value_to_number makes it 0.
    case ValueKind::List: return !v.list.empty();
    default: return true;
  }
}

// An empty string is not null, but a node with empty text is, in line with node_value. A list is
// null only when it has no elements.
bool is_null(const Interpreter& in, const Value& v) {
  switch (v.kind) {
    case ValueKind::Null: return true;
    case ValueKind::Node: return in.context().is_gone(v.node) || in.context().value_text(v.node).empty();
    case ValueKind::List: return v.list.empty();
    default: return false;
  }
}

// Whole blocks of 256 bytes, rounded down: 255 bytes weigh 0 and 1,000 weigh 3. Callers that need
// a minimum cost add it themselves, as oneof does.
std::uint64_t value_weight(const Interpreter& in, const Value& v) { return weight_bytes(in, v) / 256; }

// The charge comes first, so a value too large for the budget is refused before its text is
// copied.
Evaluated<Value> charge_and_resolve(Interpreter& in, const Value& v) {
  VL_CHECK(in.charge_steps(value_weight(in, v)));
  return resolve_value(in, v);
}

}  // namespace vl::js::formcalc
