/*
 * Checks the FormCalc lexer and parser by turning their output into compact text and comparing it
 * with literal strings. tokens_of flattens the token list; parsed runs parse_program and writes
 * the tree back through show_block, show_stmt and show, which descend through the tree together.
 * Both helpers return a failure as "error: " plus its message, so good and bad input are compared
 * in the same way. The last test pins the exact sizes at which nesting and expression length are
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "js/formcalc/lexer.hpp"
#include "js/formcalc/parser.hpp"

namespace vl::js::formcalc {
namespace {

// The tokens as "kind:text@line" words, numbers written by describe_token.
std::string tokens_of(std::string_view source) {
  auto tokens = tokenize(source);
  // A failure replaces the whole text, so a row for bad input never shows the tokens read before
  // the error.
  if (!tokens.ok()) return "error: " + tokens.error();
  std::string out;
  for (const Token& t : *tokens) {
    if (!out.empty()) out += " ";
    switch (t.kind) {
      // Going through describe_token compares the value and not the spelling: 1.5e3 appears as
      // "number 1500" and 1e400 as "number inf".
      case TokenKind::Number: out += describe_token(t); break;
      case TokenKind::String: out += "s:" + t.text; break;
      case TokenKind::Name: out += "n:" + t.text; break;
      case TokenKind::Operator: out += t.text; break;
      case TokenKind::EndOfLine: out += "eol"; break;
      case TokenKind::EndOfScript: out += "eos"; break;
    }
    // For a string that spans lines this is the line of its closing quote, as the "a\nb\nc" row
    // shows with @3. The eol of a newline carries the number of the line that follows it.
    out += "@" + std::to_string(t.line);
  }
  return out;
}

// Even an empty source ends in eol and eos, so ") \n" has two eol tokens, one for its newline and
// one for the end. A newline inside brackets gives no eol but still counts the line. A doubled
// quote stands for one quote, a backslash is kept as it is, and "\r\n" ends one line while a lone
// "\r" ends none.
TEST(FormcalcLexer, Tokens) {
  const struct {
    // Number rows show where a number stops: "1e" is 1 and the name e, "1abc" is 1 and abc, and
    // "1..5" keeps ".." whole, while "1.2.3" is an error. Some literals are split in two because a
    // C++ hex escape would otherwise take a following "e" as one more digit.
    const char* source;
    const char* tokens;
  } cases[] = {
      {"", "eol@1 eos@1"},
      {"x = 1 ; comment", "n:x@1 =@1 number 1@1 eol@1 eos@1"},
      {"x = 1 // comment\na / b", "n:x@1 =@1 number 1@1 eol@2 n:a@2 /@2 n:b@2 eol@2 eos@2"},
      {"\"a\"\"b\\n\"", "s:a\"b\\n@1 eol@1 eos@1"},
      {"\"a\nb\nc\" x", "s:a\nb\nc@3 n:x@3 eol@3 eos@3"},
      {"f(1,\n2)", "n:f@1 (@1 number 1@1 ,@1 number 2@2 )@2 eol@2 eos@2"},
      {") \n", ")@1 eol@2 eol@2 eos@2"},
      {"1.5e3 1.e2 .5 1e400 1e", "number 1500@1 number 100@1 number 0.5@1 number inf@1 number 1@1 n:e@1 eol@1 eos@1"},
      {"1..5", "number 1@1 ..@1 number 5@1 eol@1 eos@1"},
      {"$form _a1 \xC3\xA9 Gr\xC3\xB6\xC3\x9F"
       "e 1abc",
       "n:$form@1 n:_a1@1 n:\xC3\xA9@1 n:Gr\xC3\xB6\xC3\x9F"
       "e@1 number 1@1 n:abc@1 eol@1 eos@1"},
      {"!data", "n:!@1 n:data@1 eol@1 eos@1"},
      {"a\r\nb\rc", "n:a@1 eol@2 n:b@2 n:c@2 eol@2 eos@2"},
      {"<=>=<>==..", "<=@1 >=@1 <>@1 ==@1 ..@1 eol@1 eos@1"},
      {"1.2.3", "error: line 1: bad number 1.2.3"},
      {"\n\"abc", "error: line 2: unterminated string"},
      {"\xEF\xBB\xBFx", "error: line 1: unexpected character '\\u{feff}'"},
      {"a\n#", "error: line 2: unexpected character '#'"},
      {"{", "error: line 1: unexpected character '{'"},
      {"form1.#subform[0].x", "error: line 1: unexpected character '#'"},
  };
  // The streamed source names the failing row, since every row shares this one line.
  for (const auto& c : cases) EXPECT_EQ(tokens_of(c.source), c.tokens) << c.source;
}

// The limit of 1,048,576 counts the content without its quotes: exactly that many characters pass
// and one more fails.
TEST(FormcalcLexer, StringLiteralLimit) {
  const std::string fits = "\"" + std::string(1'048'576, 'a') + "\"";
  EXPECT_TRUE(tokenize(fits).ok());
  EXPECT_EQ(tokenize("\n\"" + std::string(1'048'577, 'a') + "\"").error(), "line 2: a string is too long");
}

// Tokens are built by hand in the order kind, line, number, text, so describe_token is tested
// without the lexer. 1e21 must be written out in digits, with no exponent.
TEST(FormcalcLexer, Descriptions) {
  EXPECT_EQ(describe_token(Token{TokenKind::Number, 1, 1e21, {}}), "number 1000000000000000000000");
  EXPECT_EQ(describe_token(Token{TokenKind::Number, 1, NAN, {}}), "number NaN");
  EXPECT_EQ(describe_token(Token{TokenKind::String, 1, 0, "a\"\\\n\x01"}), "string \"a\\\"\\\\\\n\\u{1}\"");
  EXPECT_EQ(describe_token(Token{TokenKind::Operator, 1, 0, "+"}), "\"+\"");
  EXPECT_EQ(describe_token(Token{TokenKind::EndOfScript, 1, 0, {}}), "end of script");
}

// The tree written back as a compact text, to pin the shapes.
std::string show(const Expr& e);
// Declared early because show_stmt writes nested bodies with show_block, which in turn calls
// show_stmt.
std::string show_block(const Block& b);

// Works by recursion and puts brackets round every infix node, so grouping is visible: "1 - 2 - 3"
// comes out as "((1 - 2) - 3)". Brackets in the source leave no node of their own. The child
// pointers a kind uses must be set, as they are dereferenced without a test.
std::string show(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Number: {
      char buffer[64];
      // %g keeps six significant digits, so 1000000 is written "1e+06", the form the index row in
      // Shapes expects. Larger numbers that differ only in later digits look the same here.
      std::snprintf(buffer, sizeof buffer, "%g", e.number);
      return buffer;
    }
    case ExprKind::String: return "\"" + e.text + "\"";
    case ExprKind::Null: return "null";
    case ExprKind::Name: return e.text;
    case ExprKind::Member: return show(*e.left) + "." + e.text;
    case ExprKind::Descendants: return show(*e.left) + ".." + e.text;
    case ExprKind::Index:
      // The two special selectors leave right unread; any other selector must have an index
      // expression there. So a[-1] shows as "[rel -1]" from the offset, while a[3] shows the
      // expression 3.
      if (e.selector == Selector::All) return show(*e.left) + "[*]";
      if (e.selector == Selector::Relative) return show(*e.left) + "[rel " + std::to_string(e.offset) + "]";
      return show(*e.left) + "[" + show(*e.right) + "]";
    case ExprKind::Call: {
      std::string out = show(*e.left) + "(";
      // The test of i puts a comma before every argument but the first, so an empty list leaves
      // just "()".
      for (std::size_t i = 0; i < e.arguments.size(); ++i) out += (i ? "," : "") + show(*e.arguments[i]);
      return out + ")";
    }
    case ExprKind::Negate: return "neg(" + show(*e.left) + ")";
    case ExprKind::Not: return "not(" + show(*e.left) + ")";
    // The operator comes from the tree and not from the source, so "or", "and" and "EQ" appear as
    // "|", "&" and "==".
    case ExprKind::Infix: return "(" + show(*e.left) + " " + e.text + " " + show(*e.right) + ")";
  }
  // Reached only for a kind the switch doesn't list. With no default there, compilers that check
  // enum switches can point out a newly added kind.
  return "?";
}

// The kind decides which members are read. The value may be absent only for Var and Return; the
// other kinds that use it dereference it directly.
std::string show_stmt(const Stmt& s) {
  switch (s.kind) {
    case StmtKind::ExprStmt: return show(*s.value);
    case StmtKind::Assign: return show(*s.target) + " := " + show(*s.value);
    case StmtKind::Var: return "var " + s.name + (s.value ? " = " + show(*s.value) : "");
    case StmtKind::If: {
      std::string out = "if";
      // Later branches follow with no "elseif" word: "if a {1} b {2} else {3}". A do block arrives
      // as an If whose condition is 1.
      for (const auto& b : s.branches) out += " " + show(*b.condition) + " {" + show_block(b.body) + "}";
      // Tests presence and not content, so an else with no statements still shows as "else {}".
      if (s.else_block) out += " else {" + show_block(*s.else_block) + "}";
      return out;
    }
    case StmtKind::While: return "while " + show(*s.value) + " {" + show_block(s.body) + "}";
    case StmtKind::For:
      // The step is written only when the script gives one, which keeps a missing step apart from
      // an explicit "step 1".
      return "for " + s.name + " " + show(*s.start) + (s.downto ? " down " : " up ") + show(*s.end) +
             (s.step ? " step " + show(*s.step) : "") + " {" + show_block(s.body) + "}";
    case StmtKind::Foreach: {
      std::string out = "foreach " + s.name + " (";
      for (std::size_t i = 0; i < s.items.size(); ++i) out += (i ? "," : "") + show(*s.items[i]);
      return out + ") {" + show_block(s.body) + "}";
    }
    case StmtKind::Func: {
      std::string out = "func " + s.name + "(";
      // Parameters and body sit behind s.function, which has to be set for a Func statement.
      for (std::size_t i = 0; i < s.function->parameters.size(); ++i) {
        out += (i ? "," : "") + s.function->parameters[i];
      }
      return out + ") {" + show_block(s.function->body) + "}";
    }
    case StmtKind::Return: return s.value ? "return " + show(*s.value) : "return";
    case StmtKind::Break: return "break";
    case StmtKind::Continue: return "continue";
    case StmtKind::Exit: return "exit";
    case StmtKind::Throw: return "throw " + show(*s.value);
  }
  return "?";
}

// Joins statements with "; ", so two statements on one source line can be told from a single one.
// An empty block gives an empty string, as in "foreach v () {}".
std::string show_block(const Block& b) {
  std::string out;
  for (const Stmt& s : b) out += (out.empty() ? "" : "; ") + show_stmt(s);
  return out;
}

// The whole path from source to text. The parser runs the lexer's checks too, so a lexer message
// such as "bad number 1.2.3" comes back through here unchanged.
std::string parsed(std::string_view source) {
  auto program = parse_program(source);
  return program.ok() ? show_block(*program) : "error: " + program.error();
}

TEST(FormcalcParser, Shapes) {
  const struct {
    const char* source;
    const char* tree;
  } cases[] = {
      {"IF x THEN y ENDIF", "if x {y}"},
      {"If x Then y EndIf", "if x {y}"},
      {"if (x) then y endif", "if x {y}"},
      {"if a then 1 elseif b then 2 else 3 endif", "if a {1} b {2} else {3}"},
      {"a\n+ b", "a; b"},
      {"(a\n+ b)", "(a + b)"},
      {"a = 1 b = 2", "a := 1; b := 2"},
      {"a == b < c", "((a == b) < c)"},
      {"1 - 2 - 3", "((1 - 2) - 3)"},
      {"a or b and c EQ d", "(a | (b & (c == d)))"},
      {"a[-1] a[+2] a[-1.5] a[-1000000] a[3] a[*]", "a[rel -1]; a[rel 2]; a[rel -1]; a[neg(1e+06)]; a[3]; a[*]"},
      {"!!x\n- - x + x\nnot !x", "not(not(x)); (neg(neg(x)) + x); not(x)"},
      {"do x = 1 end", "if 1 {x := 1}"},
      {"foreach v in () do endfor", "foreach v () {}"},
      {"foreach v in (1, a) do v endfor", "foreach v (1,a) {v}"},
      {"for i = 1 upto 3 step 2 do i endfor", "for i 1 up 3 step 2 {i}"},
      {"for i = 3 downto 1 do endfor", "for i 3 down 1 {}"},
      {"func f(a, b) do return a endfunc", "func f(a,b) {return a}"},
      {"while 1 do break continue endwhile exit", "while 1 {break; continue}; exit"},
      {"var x = 5 var y", "var x = 5; var y"},
      {"throw \"x\"", "throw \"x\""},
      {"endif", "endif"},
      {"true + 1", "(1 + 1)"},
      {"a.b..c(1,\n2)", "a.b..c(1,2)"},
      {"return\n", "return"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.source), c.tree) << c.source;
}

TEST(FormcalcParser, Messages) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"a +\nb", "line 2: unexpected end of line"},
      {"x = y = 1", "line 1: unexpected \"=\""},
      {"(a = b)", "line 1: expected )"},
      {"func f() do return endfunc", "line 1: expected endfunc"},
      {"foreach v in x do endfor", "line 1: expected ("},
      {"if a != b then 1 endif", "line 1: expected then"},
      {"a && b", "line 1: unexpected \"&\""},
      {"a.*", "line 1: expected a name after ."},
      {"a..1", "line 1: expected a name after .."},
      {"a.#text", "line 1: unexpected character '#'"},
      {"\nvar 1", "line 2: expected a name after var"},
      {"for 1 = 1 upto 2 do endfor", "line 1: expected a variable after for"},
      {"for i = 1 to 2 do endfor", "line 1: expected upto or downto"},
      {"foreach 1 in () do endfor", "line 1: expected a variable after foreach"},
      {"func 1() do endfunc", "line 1: expected a name after func"},
      {"func f(1) do endfunc", "line 1: expected a parameter name"},
      {"f(1", "line 1: expected )"},
      {"x = 1.2.3", "line 1: bad number 1.2.3"},
      {"1 +", "line 1: unexpected end of line"},
      {"\"a\" +\n\n", "line 2: unexpected end of line"},
  };
  // The explicit std::string is needed because two C strings can't be joined with +.
  for (const auto& c : cases) EXPECT_EQ(parsed(c.source), std::string("error: ") + c.message) << c.source;
}

// Builds inputs of an exact size for the limit tests; a count of zero or less gives an empty
// string.
std::string repeated(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Each limit is tested on both sides, the last accepted size and the first refused one, so a
// change by one in either direction fails.
TEST(FormcalcParser, Limits) {
  EXPECT_EQ(parsed(repeated("(", 30) + "1" + repeated(")", 30)), "1");
  // The nesting message has no line number, unlike the one for a long expression.
  EXPECT_EQ(parsed(repeated("(", 31) + "1" + repeated(")", 31)), "error: the script is nested too deeply");
  // One operand and 1000 plus signs, which is exactly the limit; one more "+1" makes 1001 and
  // fails.
  const std::string thousand = "1" + repeated("+1", 1000);
  EXPECT_TRUE(parse_program(thousand).ok());
  EXPECT_EQ(parsed(thousand + "+1"), "error: line 1: an expression is too long");
  // A call and its "+" count two.
  EXPECT_TRUE(parse_program("f(a+b)" + repeated("+1", 998)).ok());
  // The call and its inner plus make 2, so 998 more reach 1000 and pass, while 999 more make 1001.
  EXPECT_EQ(parsed("f(a+b)" + repeated("+1", 999)), "error: line 1: an expression is too long");
  // The counter starts again for every statement.
  EXPECT_TRUE(parse_program(thousand + "\n" + thousand).ok());
}

}  // namespace
}  // namespace vl::js::formcalc
