// The FormCalc syntax tree the parser builds and the evaluator walks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vl::js::formcalc {

enum class ExprKind { Number, String, Null, Name, Member, Descendants, Index, Call, Negate, Not, Infix };
enum class Selector { All, Position, Relative };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// One node; which fields count depends on the kind. text: a string, a
// name, a member name or the operator of an infix node.
struct Expr {
  ExprKind kind = ExprKind::Null;
  double number = 0;
  std::string text;
  ExprPtr left;   // operand, base, callee or left side
  ExprPtr right;  // right side or index position
  std::vector<ExprPtr> arguments;
  Selector selector = Selector::All;
  std::int64_t offset = 0;  // of a relative index
};

enum class StmtKind { Var, Assign, ExprStmt, If, While, For, Foreach, Func, Return, Break, Continue, Exit, Throw };

struct Stmt;
using Block = std::vector<Stmt>;

struct Branch {
  ExprPtr condition;
  Block body;
};

// Shared and immutable so the function table holds it without a copy.
struct FunctionDef {
  std::vector<std::string> parameters;
  Block body;
};

struct Stmt {
  StmtKind kind = StmtKind::ExprStmt;
  std::string name;              // of Var, For, Foreach, Func
  ExprPtr target;                // Assign
  ExprPtr value;                 // Var (optional), Assign, ExprStmt, Return (optional), Throw, While's condition
  std::vector<Branch> branches;  // If
  std::optional<Block> else_block;
  ExprPtr start, end, step;  // For; step optional
  bool downto = false;
  std::vector<ExprPtr> items;  // Foreach
  Block body;                  // While, For, Foreach
  std::shared_ptr<const FunctionDef> function;
};

}  // namespace vl::js::formcalc
