#include "js/formcalc/parser.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "base/ascii.hpp"
#include "js/formcalc/lexer.hpp"
#include "js/formcalc/limits.hpp"

namespace vl::js::formcalc {

namespace {

using base::err;
template <typename T>
using Parsed = base::Result<T, std::string>;

std::string at_line(unsigned line, std::string_view message) {
  return "line " + std::to_string(line) + ": " + std::string(message);
}

ExprPtr make(ExprKind kind) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  return e;
}

// Word operators and the symbols they are stored as, by precedence level.
struct InfixOperator {
  std::string_view symbol;
  std::string_view word;
};
constexpr InfixOperator kComparisons[] = {{"==", "eq"}, {"<>", "ne"}, {"<", "lt"},
                                          {">", "gt"},  {"<=", "le"}, {">=", "ge"}};

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  Parsed<Block> program() { return block({}); }

 private:
  // The nesting level held while a rule runs; undone on every path.
  class Level {
   public:
    explicit Level(Parser& p) : p_(p) { ok_ = ++p_.nesting_ <= kMaxParseNesting; }
    ~Level() { --p_.nesting_; }
    bool ok() const { return ok_; }

   private:
    Parser& p_;
    bool ok_;
  };

  const Token& current() const { return position_ < tokens_.size() ? tokens_[position_] : end_; }
  const Token& ahead(std::size_t n) const { return position_ + n < tokens_.size() ? tokens_[position_ + n] : end_; }
  void advance() { ++position_; }
  void skip_line_ends() {
    while (current().kind == TokenKind::EndOfLine) advance();
  }
  bool is_keyword(std::string_view word) const {
    return current().kind == TokenKind::Name && base::equals_ignoring_ascii_case(current().text, word);
  }
  bool is_operator(std::string_view op) const { return current().kind == TokenKind::Operator && current().text == op; }
  bool eat_keyword(std::string_view word) {
    if (!is_keyword(word)) return false;
    advance();
    return true;
  }
  bool eat_operator(std::string_view op) {
    if (!is_operator(op)) return false;
    advance();
    return true;
  }
  base::Status<std::string> expected(bool found, std::string_view what) const {
    if (found) return base::ok_status<std::string>();
    return err(at_line(current().line, "expected " + std::string(what)));
  }
  base::Status<std::string> expect_keyword(std::string_view word) { return expected(eat_keyword(word), word); }
  base::Status<std::string> expect_operator(std::string_view op) { return expected(eat_operator(op), op); }
  base::Status<std::string> count_operation() {
    if (++operations_ <= kMaxExpressionOperations) return base::ok_status<std::string>();
    return err(at_line(current().line, "an expression is too long"));
  }
  std::string nested_too_deeply() const { return std::string(kNestedTooDeeply); }

  Parsed<Block> block(std::initializer_list<std::string_view> terminators) {
    Level level(*this);
    if (!level.ok()) return err(nested_too_deeply());
    Block statements;
    while (true) {
      skip_line_ends();
      if (current().kind == TokenKind::EndOfScript) break;
      bool ends = false;
      for (const auto t : terminators) ends = ends || is_keyword(t);
      if (ends) break;
      VL_TRY(Stmt s, statement());
      statements.push_back(std::move(s));
    }
    return statements;
  }

  Parsed<std::string> name_after(std::string_view message, unsigned line) {
    if (current().kind != TokenKind::Name) return err(at_line(line, message));
    std::string name = current().text;
    advance();
    return name;
  }

  Parsed<Stmt> statement() {
    const unsigned line = current().line;
    Stmt s;
    if (eat_keyword("var")) {
      s.kind = StmtKind::Var;
      VL_TRY(s.name, name_after("expected a name after var", line));
      if (eat_operator("=")) {
        VL_TRY(s.value, statement_expression());
      }
    } else if (eat_keyword("if")) {
      s.kind = StmtKind::If;
      VL_TRY(Branch first, branch());
      s.branches.push_back(std::move(first));
      while (true) {
        if (eat_keyword("elseif")) {
          VL_TRY(Branch next, branch());
          s.branches.push_back(std::move(next));
        } else if (eat_keyword("else")) {
          VL_TRY(Block b, block({"endif"}));
          s.else_block = std::move(b);
        } else {
          break;
        }
      }
      VL_CHECK(expect_keyword("endif"));
    } else if (eat_keyword("while")) {
      s.kind = StmtKind::While;
      VL_TRY(s.value, statement_expression());
      VL_CHECK(expect_keyword("do"));
      VL_TRY(s.body, block({"endwhile"}));
      VL_CHECK(expect_keyword("endwhile"));
    } else if (eat_keyword("for")) {
      s.kind = StmtKind::For;
      VL_TRY(s.name, name_after("expected a variable after for", line));
      VL_CHECK(expect_operator("="));
      VL_TRY(s.start, statement_expression());
      if (eat_keyword("downto")) {
        s.downto = true;
      } else if (!eat_keyword("upto")) {
        return err(at_line(line, "expected upto or downto"));
      }
      VL_TRY(s.end, statement_expression());
      if (eat_keyword("step")) {
        VL_TRY(s.step, statement_expression());
      }
      VL_CHECK(expect_keyword("do"));
      VL_TRY(s.body, block({"endfor"}));
      VL_CHECK(expect_keyword("endfor"));
    } else if (eat_keyword("foreach")) {
      s.kind = StmtKind::Foreach;
      VL_TRY(s.name, name_after("expected a variable after foreach", line));
      VL_CHECK(expect_keyword("in"));
      VL_CHECK(expect_operator("("));
      if (!is_operator(")")) {
        do {
          VL_TRY(ExprPtr item, statement_expression());
          s.items.push_back(std::move(item));
        } while (eat_operator(","));
      }
      VL_CHECK(expect_operator(")"));
      VL_CHECK(expect_keyword("do"));
      VL_TRY(s.body, block({"endfor"}));
      VL_CHECK(expect_keyword("endfor"));
    } else if (eat_keyword("func")) {
      s.kind = StmtKind::Func;
      VL_TRY(s.name, name_after("expected a name after func", line));
      auto def = std::make_shared<FunctionDef>();
      VL_CHECK(expect_operator("("));
      if (!is_operator(")")) {
        do {
          VL_TRY(std::string p, name_after("expected a parameter name", line));
          def->parameters.push_back(std::move(p));
        } while (eat_operator(","));
      }
      VL_CHECK(expect_operator(")"));
      VL_CHECK(expect_keyword("do"));
      VL_TRY(def->body, block({"endfunc"}));
      VL_CHECK(expect_keyword("endfunc"));
      s.function = std::move(def);
    } else if (eat_keyword("return")) {
      s.kind = StmtKind::Return;
      if (current().kind != TokenKind::EndOfLine && current().kind != TokenKind::EndOfScript) {
        VL_TRY(s.value, statement_expression());
      }
    } else if (eat_keyword("break")) {
      s.kind = StmtKind::Break;
    } else if (eat_keyword("continue")) {
      s.kind = StmtKind::Continue;
    } else if (eat_keyword("exit")) {
      s.kind = StmtKind::Exit;
    } else if (eat_keyword("throw")) {
      s.kind = StmtKind::Throw;
      VL_TRY(s.value, statement_expression());
    } else if (eat_keyword("do")) {
      s.kind = StmtKind::If;
      Branch always;
      always.condition = make(ExprKind::Number);
      always.condition->number = 1;
      VL_TRY(always.body, block({"end"}));
      VL_CHECK(expect_keyword("end"));
      s.branches.push_back(std::move(always));
    } else {
      VL_TRY(ExprPtr e, statement_expression());
      if (eat_operator("=")) {
        s.kind = StmtKind::Assign;
        s.target = std::move(e);
        VL_TRY(s.value, statement_expression());
      } else {
        s.kind = StmtKind::ExprStmt;
        s.value = std::move(e);
      }
    }
    return s;
  }

  Parsed<Branch> branch() {
    Branch b;
    VL_TRY(b.condition, statement_expression());
    VL_CHECK(expect_keyword("then"));
    VL_TRY(b.body, block({"elseif", "else", "endif"}));
    return b;
  }

  Parsed<ExprPtr> statement_expression() {
    operations_ = 0;
    return expression();
  }

  Parsed<ExprPtr> expression() {
    Level level(*this);
    if (!level.ok()) return err(nested_too_deeply());
    return infix(0);
  }

  // The operator at the current token for that precedence level, as stored.
  std::string_view infix_at(int level) const {
    const Token& t = current();
    const bool op = t.kind == TokenKind::Operator;
    const bool word = t.kind == TokenKind::Name;
    auto matches = [&](std::string_view symbol, std::string_view w) {
      return (op && t.text == symbol) || (word && !w.empty() && base::equals_ignoring_ascii_case(t.text, w));
    };
    switch (level) {
      case 0: return matches("|", "or") ? "|" : "";
      case 1: return matches("&", "and") ? "&" : "";
      case 2:
        for (const auto& c : kComparisons) {
          if (matches(c.symbol, c.word)) return c.symbol;
        }
        return "";
      case 3: return matches("+", "") ? "+" : matches("-", "") ? "-" : "";
      default: return matches("*", "") ? "*" : matches("/", "") ? "/" : "";
    }
  }

  Parsed<ExprPtr> infix(int level) {
    if (level > 4) return unary();
    VL_TRY(ExprPtr left, infix(level + 1));
    while (true) {
      const std::string_view op = infix_at(level);
      if (op.empty()) break;
      advance();
      VL_CHECK(count_operation());
      VL_TRY(ExprPtr right, infix(level + 1));
      auto node = make(ExprKind::Infix);
      node->text = std::string(op);
      node->left = std::move(left);
      node->right = std::move(right);
      left = std::move(node);
    }
    return left;
  }

  Parsed<ExprPtr> unary() {
    Level level(*this);
    if (!level.ok()) return err(nested_too_deeply());
    if (eat_operator("-")) {
      VL_TRY(ExprPtr operand, unary());
      auto node = make(ExprKind::Negate);
      node->left = std::move(operand);
      return node;
    }
    if (eat_operator("+")) return unary();
    const bool word_not = is_keyword("not");
    if (word_not || (current().kind == TokenKind::Name && current().text == "!")) {
      advance();
      // "not !x" is one negation: the "!" goes with the word.
      if (word_not && current().kind == TokenKind::Name && current().text == "!") advance();
      VL_TRY(ExprPtr operand, unary());
      auto node = make(ExprKind::Not);
      node->left = std::move(operand);
      return node;
    }
    return postfix();
  }

  Parsed<ExprPtr> postfix() {
    VL_TRY(ExprPtr e, primary());
    while (true) {
      const bool dot = is_operator(".");
      const bool dots = is_operator("..");
      if (dot || dots) {
        VL_CHECK(count_operation());
        advance();
        if (current().kind != TokenKind::Name) {
          return err(at_line(ahead(1).line, dot ? "expected a name after ." : "expected a name after .."));
        }
        auto node = make(dot ? ExprKind::Member : ExprKind::Descendants);
        node->left = std::move(e);
        node->text = current().text;
        advance();
        e = std::move(node);
      } else if (is_operator("[")) {
        VL_CHECK(count_operation());
        advance();
        auto node = make(ExprKind::Index);
        node->left = std::move(e);
        const Token& sign = current();
        const Token& number = ahead(1);
        const bool signed_form = sign.kind == TokenKind::Operator && (sign.text == "-" || sign.text == "+") &&
                                 number.kind == TokenKind::Number && ahead(2).kind == TokenKind::Operator &&
                                 ahead(2).text == "]";
        if (signed_form && std::isfinite(number.number) && number.number >= 0 && number.number < 1e6) {
          node->selector = Selector::Relative;
          const auto n = static_cast<std::int64_t>(number.number);
          node->offset = sign.text == "-" ? -n : n;
          advance();
          advance();
        } else if (eat_operator("*")) {
          node->selector = Selector::All;
        } else {
          node->selector = Selector::Position;
          VL_TRY(node->right, expression());
        }
        VL_CHECK(expect_operator("]"));
        e = std::move(node);
      } else if (is_operator("(")) {
        VL_CHECK(count_operation());
        advance();
        auto node = make(ExprKind::Call);
        node->left = std::move(e);
        skip_line_ends();
        if (!is_operator(")")) {
          while (true) {
            VL_TRY(ExprPtr argument, expression());
            node->arguments.push_back(std::move(argument));
            skip_line_ends();
            if (!eat_operator(",")) break;
            skip_line_ends();
          }
        }
        VL_CHECK(expect_operator(")"));
        e = std::move(node);
      } else {
        return e;
      }
    }
  }

  Parsed<ExprPtr> primary() {
    const Token t = current();
    advance();
    switch (t.kind) {
      case TokenKind::Number: {
        auto node = make(ExprKind::Number);
        node->number = t.number;
        return node;
      }
      case TokenKind::String: {
        auto node = make(ExprKind::String);
        node->text = t.text;
        return node;
      }
      case TokenKind::Name: {
        const std::string lower = base::ascii_lower(t.text);
        if (lower == "null") return make(ExprKind::Null);
        auto node = make(ExprKind::Number);
        if (lower == "nan") {
          node->number = std::numeric_limits<double>::quiet_NaN();
        } else if (lower == "infinity") {
          node->number = std::numeric_limits<double>::infinity();
        } else if (lower == "true" || lower == "false") {
          node->number = lower == "true" ? 1 : 0;
        } else {
          node->kind = ExprKind::Name;
          node->text = t.text;
        }
        return node;
      }
      case TokenKind::Operator:
        if (t.text == "(") {
          skip_line_ends();
          VL_TRY(ExprPtr inner, expression());
          skip_line_ends();
          VL_CHECK(expect_operator(")"));
          return inner;
        }
        break;
      default: break;
    }
    return err(at_line(t.line, "unexpected " + describe_token(t)));
  }

  std::vector<Token> tokens_;
  Token end_{};
  std::size_t position_ = 0;
  unsigned nesting_ = 0;
  unsigned operations_ = 0;
};

}  // namespace

base::Result<Block, std::string> parse_program(std::string_view source) {
  VL_TRY(auto tokens, tokenize(source));
  return Parser(std::move(tokens)).program();
}

}  // namespace vl::js::formcalc
