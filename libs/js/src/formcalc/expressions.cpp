// Evaluation of each kind of expression, the operators and the node lists
// that references name.
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "js/formcalc/interpreter.hpp"
#include "js/formcalc/limits.hpp"

namespace vl::js::formcalc {

namespace {

// None marks operands that have no order: a null against a value that isn't null, or a numeric
// comparison with NaN on either side. The operator <> answers 1 for it, and the other five
// comparison operators answer 0.
enum class Order { Less, Equal, Greater, None };

Order compare_texts(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? Order::Less : c > 0 ? Order::Greater : Order::Equal;
}

// Two nulls are equal. A text that is not a number forces a comparison as text, with the number on
// the other side spelled out; otherwise both sides are compared as numbers. So "10" against "9" is
// Greater as numbers, while "10" against "abc" is Less as texts, because the byte of "1" sorts
// before that of "a".
Order order_of(const Interpreter& in, const Value& a, const Value& b) {
  const bool a_null = a.kind == ValueKind::Null, b_null = b.kind == ValueKind::Null;
  if (a_null || b_null) return a_null && b_null ? Order::Equal : Order::None;
  const bool a_text = a.kind == ValueKind::String, b_text = b.kind == ValueKind::String;
  const bool a_plain = a_text && !is_number_text(a.text), b_plain = b_text && !is_number_text(b.text);
  if (a_plain && b.kind == ValueKind::Number) return compare_texts(a.text, number_to_text(b.number));
  if (a.kind == ValueKind::Number && b_plain) return compare_texts(number_to_text(a.number), b.text);
  if (a_text && b_text && (a_plain || b_plain)) return compare_texts(a.text, b.text);
  const double x = value_to_number(in, a), y = value_to_number(in, b);
  if (std::isnan(x) || std::isnan(y)) return Order::None;
  return x < y ? Order::Less : x > y ? Order::Greater : Order::Equal;
}

}  // namespace

// Arithmetic gives null when both operands are null; a single null is converted by value_to_number
// like any other value. Comparisons never fail and give the number 1 or 0.
Evaluated<Value> apply_infix(const Interpreter& in, std::string_view op, const Value& left, const Value& right) {
  const Value a = resolve_value(in, left), b = resolve_value(in, right);
  if (op == "+" || op == "-" || op == "*" || op == "/") {
    if (is_null(in, a) && is_null(in, b)) return Value::null();
    const double x = value_to_number(in, a), y = value_to_number(in, b);
    if (op == "+") return Value::of_number(x + y);
    if (op == "-") return Value::of_number(x - y);
    if (op == "*") return Value::of_number(x * y);
    // The test also catches negative zero, which compares equal to 0. Null divided by null has
    // already returned null above and does not get here.
    if (y == 0) return base::err(std::string("division by zero"));
    return Value::of_number(x / y);
  }
  const Order o = order_of(in, a, b);
  bool answer = false;
  if (op == "==") answer = o == Order::Equal;
  if (op == "<>") answer = o != Order::Equal;
  if (op == "<") answer = o == Order::Less;
  if (op == "<=") answer = o == Order::Less || o == Order::Equal;
  if (op == ">") answer = o == Order::Greater;
  if (op == ">=") answer = o == Order::Greater || o == Order::Equal;
  return Value::of_number(answer ? 1 : 0);
}

// Runs under eval_nested, which has already charged a step and counted the depth. Operands go back
// through eval_nested rather than straight to this function, or nested expressions would escape
// both limits.
Evaluated<Value> Interpreter::eval_expr(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Number: return Value::of_number(e.number);
    // Each evaluation copies the literal, so its length is charged: 1000 bytes cost 3 steps on top
    // of the one from eval_nested, and fewer than 256 bytes add none.
    case ExprKind::String: VL_CHECK(charge_steps(e.text.size() / 256)); return Value::of_text(e.text);
    case ExprKind::Null: return Value::null();
    case ExprKind::Name: {
      VL_TRY(Value v, resolve_name(*this, e.text));
      // Charging by weight makes a loop that keeps reading a large variable pay for its size, not
      // just one step per read.
      VL_CHECK(charge_steps(value_weight(*this, v)));
      return v;
    }
    case ExprKind::Member: {
      VL_TRY(Value base, eval_nested(*e.left));
      return get_property(*this, base, e.text);
    }
    case ExprKind::Index: return eval_index(*e.left, e);
    case ExprKind::Descendants: return eval_descendants(e, nullptr);
    case ExprKind::Call: return eval_call(*e.left, e.arguments);
    case ExprKind::Negate: {
      VL_TRY(Value v, eval_nested(*e.left));
      if (is_null(*this, v)) return Value::null();
      return Value::of_number(-value_to_number(*this, v));
    }
    case ExprKind::Not: {
      VL_TRY(Value v, eval_nested(*e.left));
      return Value::of_number(is_true(*this, v) ? 0 : 1);
    }
    case ExprKind::Infix: return eval_infix_chain(e);
  }
  return Value::null();
}

// Walks a left-nested chain in a loop, so a long sum does not use one level of depth per operator.
// For 10 - 4 - 3 the chain holds the outer minus, then the inner one, and leftmost is 10; read
// backwards it gives 10 - 4 = 6, then 6 - 3 = 3.
Evaluated<Value> Interpreter::eval_infix_chain(const Expr& e) {
  // The left spine, outermost first: applied from the innermost outwards.
  std::vector<const Expr*> chain;
  const Expr* leftmost = &e;
  while (leftmost->kind == ExprKind::Infix) {
    chain.push_back(leftmost);
    leftmost = leftmost->left.get();
  }
  VL_TRY(Value result, eval_nested(*leftmost));
  for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
    const Expr& node = **link;
    if (node.text == "&" || node.text == "|") {
      const bool left_true = is_true(*this, result);
      // When the left side settles the answer, the right side is not evaluated, so calls in it do
      // not run. The left value 0 before & gives 0, and 5 before | gives 1; the rest of the chain
      // then goes on from that number.
      if (node.text == "&" ? !left_true : left_true) {
        result = Value::of_number(left_true ? 1 : 0);
        continue;
      }
      VL_TRY(Value right, eval_nested(*node.right));
      result = Value::of_number(is_true(*this, right) ? 1 : 0);
      continue;
    }
    VL_TRY(Value right, eval_nested(*node.right));
    const std::uint64_t lw = value_weight(*this, result), rw = value_weight(*this, right);
    // The sum of the weights stops at the largest value instead of wrapping round to a small
    // charge, and it is charged before the operator does its work.
    VL_CHECK(charge_steps(
        rw > std::numeric_limits<std::uint64_t>::max() - lw ? std::numeric_limits<std::uint64_t>::max() : lw + rw));
    VL_TRY(result, apply_infix(*this, node.text, result, right));
  }
  return result;
}

// Serves two callers: eval_expr wants the value and passes null, while reference_nodes also takes
// the plain handle list. One seen set covers all base nodes, so a match below both a node and its
// listed child is kept once.
Evaluated<Value> Interpreter::eval_descendants(const Expr& e, std::vector<NodeHandle>* nodes) {
  VL_TRY(Value base, eval_nested(*e.left));
  std::vector<NodeHandle> found;
  std::set<NodeHandle> seen;
  for (const NodeHandle h : distinct_node_handles(base)) {
    const NodeMatches below = context_.find_descendants(h, e.text);
    VL_CHECK(charge_rows(below.rows_visited));
    VL_CHECK(collect_distinct_nodes(*this, found, seen, below.nodes));
  }
  if (nodes) *nodes = found;
  return nodes_value(found, false);
}

// Finds the nodes that an index then picks from. Variables, names starting with $ and xfa are not
// looked up in the form here but evaluated as ordinary expressions at the end.
Evaluated<std::vector<NodeHandle>> Interpreter::reference_nodes(const Expr& e) {
  std::vector<NodeHandle> list;
  std::set<NodeHandle> seen;
  if (e.kind == ExprKind::Name && !find_variable(e.text) && !e.text.starts_with("$") &&
      !base::equals_ignoring_ascii_case(e.text, "xfa")) {
    const NodeMatches found = context_.resolve_som(e.text, context_.script_node());
    VL_CHECK(charge_rows(found.rows_visited));
    for (const NodeHandle h : found.nodes) {
      // A node already listed came with all of its same-named siblings.
      if (seen.contains(h)) continue;
      const auto parent = context_.parent(h);
      // Widens a match to all instances of its name under the same parent, so that an index can
      // reach its siblings. A node without a parent stands for itself.
      VL_CHECK(collect_distinct_nodes(*this, list, seen,
                                      parent ? context_.instances(*parent, context_.name(h)) : std::vector{h}));
    }
    return list;
  }
  if (e.kind == ExprKind::Member) {
    VL_TRY(Value base, eval_nested(*e.left));
    for (const NodeHandle h : distinct_node_handles(base)) {
      VL_CHECK(collect_distinct_nodes(*this, list, seen, context_.instances(h, e.text)));
    }
    // Nodes of that name win over a property of the base. The fallback reuses the evaluated base,
    // so calls inside it do not run twice.
    if (!list.empty()) return list;
    VL_TRY(Value property, get_property(*this, base, e.text));
    return distinct_node_handles(property);
  }
  if (e.kind == ExprKind::Descendants) {
    VL_CHECK(eval_descendants(e, &list));
    return list;
  }
  VL_TRY(Value v, eval_nested(e));
  return distinct_node_handles(v);
}

Evaluated<Value> Interpreter::eval_index(const Expr& base, const Expr& index) {
  VL_TRY(std::vector<NodeHandle> nodes, reference_nodes(base));
  switch (index.selector) {
    case Selector::All: return nodes_value(nodes, true);
    case Selector::Position: {
      VL_TRY(Value at, eval_nested(*index.right));
      const double n = value_to_number(*this, at);
      // The range is checked before the cast, because casting a double that is out of range is
      // undefined. With 3 nodes, 2.9 picks the last one, while 3, -0.5 and NaN give null.
      if (!std::isfinite(n) || n < 0 || n >= static_cast<double>(nodes.size())) return Value::null();
      return Value::of_node(nodes[static_cast<std::size_t>(n)]);
    }
    case Selector::Relative: {
      // Position 0 is the starting point when no listed node is the script's node or one of its
      // ancestors. With nodes A, B, C and the script inside B, p is 1: offset -1 gives A, and
      // offset 2 lands on 3 and gives null.
      std::int64_t p = 0;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (is_current_or_ancestor(nodes[i])) {
          p = static_cast<std::int64_t>(i);
          break;
        }
      }
      // The offset is below 10^6 and p below the list cap: no overflow.
      const std::int64_t at = p + index.offset;
      if (at < 0 || at >= static_cast<std::int64_t>(nodes.size())) return Value::null();
      return Value::of_node(nodes[static_cast<std::size_t>(at)]);
    }
  }
  return Value::null();
}

// Keeps the first occurrence of each handle and the order of the list, on which positions in
// eval_index depend.
std::vector<NodeHandle> Interpreter::distinct_node_handles(const Value& value) const {
  std::vector<NodeHandle> out;
  std::set<NodeHandle> seen;
  for (const NodeHandle h : node_handles(value)) {
    if (seen.insert(h).second) out.push_back(h);
  }
  return out;
}

// Compares the script node and up to 63 ancestors. The bound ends the walk even if parent links
// formed a ring.
bool Interpreter::is_current_or_ancestor(NodeHandle h) const {
  std::optional<NodeHandle> at = context_.script_node();
  for (int compared = 0; at && compared < 64; ++compared) {
    if (*at == h) return true;
    at = context_.parent(*at);
  }
  return false;
}

}  // namespace vl::js::formcalc
