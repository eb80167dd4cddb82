// The values FormCalc expressions yield, and the conversions between them
// that operators, conditions and the built-ins apply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::js::formcalc {

// A node is named by its row in the run's node table.
using NodeHandle = std::size_t;

enum class ValueKind { Null, Number, String, Node, List, Host, Layout, Event, Xfa, InstanceManager, Nothing };

// Plain data: copies copy texts and list elements; nodes only by handle. An
// instance manager holds its instance name in text and its parent in node.
struct Value {
  ValueKind kind = ValueKind::Null;
  double number = 0;
  std::string text;
  NodeHandle node = 0;
  std::vector<Value> list;

  static Value null() { return {}; }
  static Value of_number(double n) { return {ValueKind::Number, n, {}, 0, {}}; }
  static Value of_text(std::string s) { return {ValueKind::String, 0, std::move(s), 0, {}}; }
  static Value of_node(NodeHandle h) { return {ValueKind::Node, 0, {}, h, {}}; }
  static Value of_list(std::vector<Value> items) { return {ValueKind::List, 0, {}, 0, std::move(items)}; }
  static Value of_kind(ValueKind k) { return {k, 0, {}, 0, {}}; }
  static Value instance_manager(std::string name, NodeHandle parent) {
    return {ValueKind::InstanceManager, 0, std::move(name), parent, {}};
  }
};

// Integers below 10^15 as plain digits; anything else finite with twelve
// places, trailing zeros and point removed; "NaN", "Infinity", "-Infinity".
std::string number_to_text(double x);

// The leading number of the text (1.2.3 reads 1.2, 12abc reads 12), or none.
std::optional<double> text_to_number(std::string_view text);

// The whole text, trimmed, is one finite decimal number.
bool is_number_text(std::string_view text);

}  // namespace vl::js::formcalc
