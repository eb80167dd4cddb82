// The state of one FormCalc run and the evaluator that walks the syntax
// tree over it. Every operation returns its result or the run's first
// error message; nothing in the language catches an error.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "js/formcalc/node_context.hpp"
#include "js/formcalc/syntax.hpp"
#include "js/formcalc/value.hpp"
#include "js/xfa/records.hpp"

namespace vl::js::formcalc {

template <typename T>
using Evaluated = base::Result<T, std::string>;
using Done = base::Status<std::string>;

enum class Completion { Normal, Break, Continue, Return, Exit };

struct BlockResult {
  Completion completion = Completion::Normal;
  Value value;  // block value; the returned value of a Return
};

struct StatementResult {
  Completion completion = Completion::Normal;
  std::optional<Value> value;
};

using Arguments = std::vector<ExprPtr>;

class Interpreter {
 public:
  Interpreter(NodeContext& context, xfa::ScriptEvent event, std::uint64_t loop_iterations,
              std::uint64_t recursion_depth, std::optional<std::chrono::steady_clock::time_point> deadline);

  NodeContext& context() { return context_; }
  const NodeContext& context() const { return context_; }
  const xfa::ScriptEvent& event() const { return event_; }
  std::uint64_t steps() const { return steps_; }
  std::uint64_t depth_limit() const { return depth_limit_; }

  // Budgets.
  Done charge_steps(std::uint64_t n);
  // A step per kRowsPerStep rows a lookup walked, at least one.
  Done charge_rows(std::uint64_t rows);
  Done charge_loop();

  // Blocks and statements.
  Evaluated<BlockResult> run_block(const Block& statements);
  Evaluated<StatementResult> run_statement(const Stmt& statement);

  // Expressions: eval_nested is the one way in; values come back unresolved.
  Evaluated<Value> eval_nested(const Expr& expr);
  Evaluated<Value> eval_call(const Expr& callee, const Arguments& arguments);
  Evaluated<Value> call_function(const FunctionDef& def, std::vector<Value> values);
  Evaluated<Value> call_method(const Value& receiver, const std::string& name, const Arguments& arguments);

  // Argument readers of the built-ins.
  Evaluated<Value> argument(const Arguments& arguments, std::size_t i);
  Evaluated<double> argument_number(const Arguments& arguments, std::size_t i);
  Evaluated<std::string> argument_text(const Arguments& arguments, std::size_t i);
  Evaluated<std::vector<Value>> flatten_arguments(const Arguments& arguments, std::size_t from, bool keep_unresolved);

  // Variables.
  const Value* find_variable(const std::string& name) const;
  void declare_variable(const std::string& name, Value value);
  bool set_variable(const std::string& name, const Value& value);

  // References.
  Evaluated<std::vector<NodeHandle>> reference_nodes(const Expr& expr);
  std::vector<NodeHandle> distinct_node_handles(const Value& value) const;
  bool is_current_or_ancestor(NodeHandle h) const;

  // Assignment.
  Done assign(const Expr& target, Value value);
  Done set_property(const Value& object, const std::string& name, const Value& value);

 private:
  Evaluated<BlockResult> run_statements(const Block& statements);
  Evaluated<StatementResult> run_loop_body(const Block& body, bool& stop);
  Evaluated<Value> eval_expr(const Expr& expr);
  Evaluated<Value> eval_infix_chain(const Expr& expr);
  Evaluated<Value> eval_index(const Expr& base, const Expr& index);
  Evaluated<Value> eval_descendants(const Expr& expr, std::vector<NodeHandle>* nodes);
  Evaluated<Value> set_focus_target(const Arguments& arguments);

  NodeContext& context_;
  xfa::ScriptEvent event_;  // read through $event
  std::vector<std::map<std::string, Value>> scopes_;
  std::map<std::string, std::shared_ptr<const FunctionDef>> functions_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::uint64_t steps_ = 0;
  std::uint64_t loop_budget_;
  std::uint64_t depth_ = 0;
  std::uint64_t depth_limit_;
  bool exit_requested_ = false;
};

// Conversions that read node values through the run's context.
Value node_value(const Interpreter& in, NodeHandle h);
Value resolve_value(const Interpreter& in, const Value& v);
std::string value_to_text(const Interpreter& in, const Value& v);
double value_to_number(const Interpreter& in, const Value& v);
bool is_true(const Interpreter& in, const Value& v);
bool is_null(const Interpreter& in, const Value& v);

// Step cost of copying or producing the value: a step per 256 bytes of
// text, 16 bytes counted per list element.
std::uint64_t value_weight(const Interpreter& in, const Value& v);
Evaluated<Value> charge_and_resolve(Interpreter& in, const Value& v);

// References and property reads.
Evaluated<Value> resolve_name(Interpreter& in, const std::string& name);
Evaluated<Value> get_property(Interpreter& in, const Value& object, const std::string& name);
Value node_member(const Interpreter& in, NodeHandle h, const std::string& name);
std::vector<NodeHandle> node_handles(const Value& v);
Done add_distinct(Interpreter& in, std::vector<Value>& list, std::set<NodeHandle>& seen, Value v);
Done collect_distinct_nodes(Interpreter& in, std::vector<NodeHandle>& list, std::set<NodeHandle>& seen,
                            const std::vector<NodeHandle>& handles);
Value nodes_value(const std::vector<NodeHandle>& handles, bool as_list);

// The arithmetic and comparison operators.
Evaluated<Value> apply_infix(const Interpreter& in, std::string_view op, const Value& a, const Value& b);

// The built-in library: lookup, lazy arguments, the text result check.
Evaluated<Value> call_builtin(Interpreter& in, const std::string& name, const Arguments& arguments);
Evaluated<Value> dispatch_builtin(Interpreter& in, const std::string& name, const Arguments& arguments);

}  // namespace vl::js::formcalc
