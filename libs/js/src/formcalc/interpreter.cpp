/*
 * Runs a script's statements and evaluates their expressions under limits on steps, time, loop
 * passes and nesting. Statements report how they completed along with a value, and blocks and
 * loops pass that up, so break, continue, return and exit unwind without exceptions. Expressions
 * enter through eval_nested, which shares its depth counter with run_block. A function call pushes
 * a scope of variables and pops it again, and an exit inside it travels through a shared flag,
 * because an expression's result has no room for a completion. A failed step or limit returns an
 * error that ends the calls above it.
 */
#include "js/formcalc/interpreter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.hpp"
#include "js/formcalc/limits.hpp"
#include "js/limits.hpp"
#include "text_cut.hpp"

namespace vl::js::formcalc {

namespace {

constexpr std::uint64_t kMaxSteps64 = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// Starts with one scope, so scopes_.back() is valid outside functions too. A requested depth
// outside the allowed range is moved to the nearer bound.
Interpreter::Interpreter(NodeContext& context, xfa::ScriptEvent event, std::uint64_t loop_iterations,
                         std::uint64_t recursion_depth, std::optional<std::chrono::steady_clock::time_point> deadline)
    : context_(context),
      event_(std::move(event)),
      scopes_(1),
      deadline_(deadline),
      loop_budget_(loop_iterations),
      depth_limit_(std::clamp(recursion_depth, kMinDepthLimit, kMaxDepthLimit)) {}

Done Interpreter::charge_steps(std::uint64_t n) {
  const std::uint64_t old = steps_;
  // Compares against the room that is left, so the addition cannot wrap and make a huge charge
  // look small.
  steps_ = n > kMaxSteps64 - steps_ ? kMaxSteps64 : steps_ + n;
  if (steps_ > kMaxSteps) return base::err(std::string(kRanTooLong));
  // Reads the clock only when the total crosses a multiple of kStepsPerClockRead. Comparing
  // quotients catches a charge that jumps over the multiple: if it were 1000, going from 990 to
  // 1010 changes the quotient from 0 to 1.
  if (steps_ / kStepsPerClockRead != old / kStepsPerClockRead && deadline_ &&
      std::chrono::steady_clock::now() > *deadline_) {
    return base::err(std::string(kRanTooLong));
  }
  return base::ok_status<std::string>();
}

// Charges at least one step, so even a search that visits no rows is not free.
Done Interpreter::charge_rows(std::uint64_t rows) {
  return charge_steps(std::max<std::uint64_t>(1, rows / kRowsPerStep));
}

// One budget serves the whole run, nested loops included: 10 outer passes with 10 inner passes
// each use 110.
Done Interpreter::charge_loop() {
  if (loop_budget_ == 0) return base::err(std::string(kLoopedTooMuch));
  --loop_budget_;
  return base::ok_status<std::string>();
}

Evaluated<BlockResult> Interpreter::run_block(const Block& statements) {
  if (++depth_ > depth_limit_) {
    --depth_;
    return base::err(std::string(kNestedTooDeeply));
  }
  // The result is kept until the depth is restored; returning early on an error would leave the
  // counter raised.
  auto result = run_statements(statements);
  --depth_;
  return result;
}

// The block's value is that of the last statement that had one; a statement without a value leaves
// the earlier one in place.
Evaluated<BlockResult> Interpreter::run_statements(const Block& statements) {
  BlockResult block;
  for (const Stmt& statement : statements) {
    VL_CHECK(charge_steps(1));
    VL_TRY(StatementResult s, run_statement(statement));
    if (s.completion != Completion::Normal) {
      block.completion = s.completion;
      // A Return carries its value out of the block.
      if (s.completion == Completion::Return) block.value = std::move(*s.value);
      return block;
    }
    if (s.value) block.value = std::move(*s.value);
    // Notices an exit made inside a function called by this statement. The statement itself
    // finishes first, so an assignment from that call still takes place.
    if (exit_requested_) {
      block.completion = Completion::Exit;
      return block;
    }
  }
  return block;
}

// Runs a loop body; stop is set when the loop must end, and the result is
// then what the loop statement ends with.
Evaluated<StatementResult> Interpreter::run_loop_body(const Block& body, bool& stop) {
  VL_TRY(BlockResult b, run_block(body));
  stop = true;
  switch (b.completion) {
    case Completion::Break: return StatementResult{};
    case Completion::Return: return StatementResult{Completion::Return, std::move(b.value)};
    case Completion::Exit: return StatementResult{Completion::Exit, std::nullopt};
    default: stop = false; return StatementResult{};
  }
}

Evaluated<StatementResult> Interpreter::run_statement(const Stmt& s) {
  switch (s.kind) {
    case StmtKind::Var: {
      Value v;
      if (s.value) {
        VL_TRY(Value raw, eval_nested(*s.value));
        VL_TRY(v, charge_and_resolve(*this, raw));
      }
      declare_variable(s.name, v);
      return StatementResult{Completion::Normal, std::move(v)};
    }
    case StmtKind::Assign: {
      VL_TRY(Value raw, eval_nested(*s.value));
      VL_TRY(Value v, charge_and_resolve(*this, raw));
      VL_CHECK(assign(*s.target, v));
      return StatementResult{Completion::Normal, std::move(v)};
    }
    case StmtKind::ExprStmt: {
      VL_TRY(Value raw, eval_nested(*s.value));
      VL_TRY(Value v, charge_and_resolve(*this, raw));
      return StatementResult{Completion::Normal, std::move(v)};
    }
    case StmtKind::If: {
      for (const Branch& b : s.branches) {
        VL_TRY(Value c, eval_nested(*b.condition));
        if (!is_true(*this, c)) continue;
        VL_TRY(BlockResult r, run_block(b.body));
        // Passes the completion on, so a break inside the if reaches the loop around it.
        // Conditions after the branch taken are not evaluated.
        return StatementResult{r.completion, std::move(r.value)};
      }
      if (s.else_block) {
        VL_TRY(BlockResult r, run_block(*s.else_block));
        return StatementResult{r.completion, std::move(r.value)};
      }
      return StatementResult{};
    }
    case StmtKind::While:
      while (true) {
        VL_TRY(Value c, eval_nested(*s.value));
        if (!is_true(*this, c)) return StatementResult{};
        // Charged after the condition holds, so the final false test uses none of the budget.
        VL_CHECK(charge_loop());
        bool stop = false;
        VL_TRY(StatementResult r, run_loop_body(s.body, stop));
        if (stop) return r;
      }
    case StmtKind::For: {
      VL_TRY(Value start_value, eval_nested(*s.start));
      const double start = value_to_number(*this, start_value);
      VL_TRY(Value end_value, eval_nested(*s.end));
      const double end = value_to_number(*this, end_value);
      double step = 1;
      if (s.step) {
        VL_TRY(Value step_value, eval_nested(*s.step));
        // The sign of the step is dropped, since downto alone sets the direction: a step of -2
        // counts as 2.
        step = std::fabs(value_to_number(*this, step_value));
      }
      if (std::isnan(step) || step <= 0 || !std::isfinite(start) || !std::isfinite(end)) {
        return base::err(std::string("bad for loop bounds"));
      }
      declare_variable(s.name, Value::of_number(start));
      // The counter is separate from the script's variable, so assigning to that variable in the
      // body does not change the passes. From 1 to 5 by 2 it takes 1, 3 and 5, and the variable
      // still holds 5 afterwards. A step too small to change a large counter, such as 1 at 1e16,
      // is ended by charge_loop.
      for (double counter = start; s.downto ? counter >= end : counter <= end;
           counter = s.downto ? counter - step : counter + step) {
        VL_CHECK(charge_loop());
        set_variable(s.name, Value::of_number(counter));
        bool stop = false;
        VL_TRY(StatementResult r, run_loop_body(s.body, stop));
        if (stop) return r;
      }
      return StatementResult{};
    }
    case StmtKind::Foreach: {
      // All items are evaluated before the first pass and left unresolved, so an item that is a
      // node reaches the body as a node. Nulls are skipped.
      VL_TRY(std::vector<Value> items, flatten_arguments(s.items, 0, true));
      declare_variable(s.name, Value::null());
      for (Value& item : items) {
        VL_CHECK(charge_loop());
        set_variable(s.name, item);
        bool stop = false;
        VL_TRY(StatementResult r, run_loop_body(s.body, stop));
        if (stop) return r;
      }
      return StatementResult{};
    }
    // The function becomes known when this statement runs, and a later one of the same name
    // replaces it. The lowercased key matches the lookup in eval_call.
    case StmtKind::Func: functions_[base::ascii_lower(s.name)] = s.function; return StatementResult{};
    case StmtKind::Return: {
      Value v;
      if (s.value) {
        VL_TRY(Value raw, eval_nested(*s.value));
        VL_TRY(v, charge_and_resolve(*this, raw));
      }
      return StatementResult{Completion::Return, std::move(v)};
    }
    case StmtKind::Break: return StatementResult{Completion::Break, std::nullopt};
    case StmtKind::Continue: return StatementResult{Completion::Continue, std::nullopt};
    case StmtKind::Exit: return StatementResult{Completion::Exit, std::nullopt};
    case StmtKind::Throw: {
      VL_TRY(Value v, eval_nested(*s.value));
      // Charges the value's weight before its text is built; the text is then cut to the message
      // limit and becomes the error.
      VL_CHECK(charge_steps(value_weight(*this, v)));
      bool cut = false;
      return base::err(detail::cut_text(value_to_text(*this, v), kMaxMessageChars, cut));
    }
  }
  return StatementResult{};
}

Evaluated<Value> Interpreter::eval_nested(const Expr& expr) {
  VL_CHECK(charge_steps(1));
  if (++depth_ > depth_limit_) {
    --depth_;
    return base::err(std::string(kNestedTooDeeply));
  }
  auto result = eval_expr(expr);
  --depth_;
  return result;
}

// A script's own function hides a built-in of the same name. Built-ins get their arguments
// unevaluated and fetch what they need, while for script functions each argument is evaluated
// first, in the caller's scopes.
Evaluated<Value> Interpreter::eval_call(const Expr& callee, const Arguments& arguments) {
  if (callee.kind == ExprKind::Name) {
    const auto found = functions_.find(base::ascii_lower(callee.text));
    if (found == functions_.end()) return call_builtin(*this, callee.text, arguments);
    // Held here: a later func of the same name must not free a running body.
    const std::shared_ptr<const FunctionDef> def = found->second;
    std::vector<Value> values;
    values.reserve(arguments.size());
    for (const ExprPtr& a : arguments) {
      VL_TRY(Value raw, eval_nested(*a));
      VL_TRY(Value v, charge_and_resolve(*this, raw));
      values.push_back(std::move(v));
    }
    return call_function(*def, std::move(values));
  }
  if (callee.kind == ExprKind::Member) {
    VL_TRY(Value receiver, eval_nested(*callee.left));
    return call_method(receiver, callee.text, arguments);
  }
  return base::err(std::string("not a function"));
}

Evaluated<Value> Interpreter::call_function(const FunctionDef& def, std::vector<Value> values) {
  // The outermost scope counts too, so a limit of 3 lets three calls nest and refuses the fourth.
  if (scopes_.size() > depth_limit_) return base::err(std::string(kFunctionsTooDeep));
  std::map<std::string, Value> frame;
  for (std::size_t k = 0; k < def.parameters.size(); ++k) {
    frame[def.parameters[k]] = k < values.size() ? std::move(values[k]) : Value::null();
  }
  scopes_.push_back(std::move(frame));
  auto result = run_block(def.body);
  // The scope is popped before an error in the result is passed on; otherwise the failed call's
  // variables would stay visible.
  scopes_.pop_back();
  VL_TRY(BlockResult body, std::move(result));
  if (body.completion == Completion::Exit) exit_requested_ = true;
  return std::move(body.value);
}

// Evaluates the expression anew on each call, so asking twice for one argument repeats its side
// effects. An index past the end gives null.
Evaluated<Value> Interpreter::argument(const Arguments& arguments, std::size_t i) {
  if (i >= arguments.size()) return Value::null();
  VL_TRY(Value raw, eval_nested(*arguments[i]));
  return charge_and_resolve(*this, raw);
}

Evaluated<double> Interpreter::argument_number(const Arguments& arguments, std::size_t i) {
  VL_TRY(Value v, argument(arguments, i));
  return value_to_number(*this, v);
}

Evaluated<std::string> Interpreter::argument_text(const Arguments& arguments, std::size_t i) {
  VL_TRY(Value v, argument(arguments, i));
  return value_to_text(*this, v);
}

// Opens lists one level deep and drops nulls: 1, a list of 2, null and 3, then null gives 1, 2, 3.
// The length is also checked inside the list loop, so one long list cannot run far past the cap.
Evaluated<std::vector<Value>> Interpreter::flatten_arguments(const Arguments& arguments, std::size_t from,
                                                             bool keep_unresolved) {
  std::vector<Value> out;
  for (std::size_t i = from; i < arguments.size(); ++i) {
    VL_TRY(Value v, eval_nested(*arguments[i]));
    if (!keep_unresolved) {
      VL_TRY(v, charge_and_resolve(*this, v));
    }
    if (v.kind == ValueKind::List) {
      for (Value& element : v.list) {
        if (element.kind != ValueKind::Null) out.push_back(std::move(element));
        if (out.size() > kMaxListLength) return base::err(std::string(kListTooLong));
      }
    } else if (v.kind != ValueKind::Null) {
      out.push_back(std::move(v));
    }
    if (out.size() > kMaxListLength) return base::err(std::string(kListTooLong));
  }
  return out;
}

// Searches from the innermost scope outwards, so a function also sees the variables of its
// callers. The pointer leads into the scope and must not be used after that scope is popped.
const Value* Interpreter::find_variable(const std::string& name) const {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    const auto found = scope->find(name);
    if (found != scope->end()) return &found->second;
  }
  return nullptr;
}

void Interpreter::declare_variable(const std::string& name, Value value) { scopes_.back()[name] = std::move(value); }

// Changes the nearest variable of that name but never creates one; false tells the caller that
// none exists. By contrast, declare_variable writes to the innermost scope and can hide an outer
// variable.
bool Interpreter::set_variable(const std::string& name, const Value& value) {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    const auto found = scope->find(name);
    if (found == scope->end()) continue;
    found->second = value;
    return true;
  }
  return false;
}

}  // namespace vl::js::formcalc
