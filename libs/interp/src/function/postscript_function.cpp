/*
 * Compiles calculator text into a flat list of instructions and runs it on a fixed-size stack. The
 * compiler descends recursively through the braces and turns conditional procedures into forward
 * jumps, whose targets are filled in once the code they skip has been emitted. compute pushes the
 * inputs, steps through the list while checking operands, and copies the top of the stack to the
 * outputs. A compile error yields no program, whereas an error during a run only stops that run.
 */
#include "function/postscript_function.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "filters/byte_classes.hpp"

namespace vl::interp::detail {

namespace {

using Op = PostScriptFunction::Op;
using Instruction = PostScriptFunction::Instruction;

// The calculator's stack holds at most 100 values.
constexpr std::size_t kStackLimit = 100;
// Instructions of one compiled program; real ones have a few hundred.
constexpr std::size_t kMaxInstructions = 65536;
// Nesting of braces in one program.
constexpr int kMaxBraceDepth = 64;

// Searched from the top by exact, case-sensitive name. if and ifelse are absent because block
// consumes them right after their procedures; elsewhere they fail to compile.
constexpr std::pair<std::string_view, Op> kOperators[] = {
    {"abs", Op::Abs},
    {"add", Op::Add},
    {"atan", Op::Atan},
    {"ceiling", Op::Ceiling},
    {"cos", Op::Cos},
    {"cvi", Op::Cvi},
    {"cvr", Op::Cvr},
    {"div", Op::Div},
    {"exp", Op::Exp},
    {"floor", Op::Floor},
    {"idiv", Op::Idiv},
    {"ln", Op::Ln},
    {"log", Op::Log},
    {"mod", Op::Mod},
    {"mul", Op::Mul},
    {"neg", Op::Neg},
    {"round", Op::Round},
    {"sin", Op::Sin},
    {"sqrt", Op::Sqrt},
    {"sub", Op::Sub},
    {"truncate", Op::Truncate},
    {"and", Op::And},
    {"or", Op::Or},
    {"not", Op::Not},
    {"xor", Op::Xor},
    {"bitshift", Op::Bitshift},
    {"eq", Op::Eq},
    {"ge", Op::Ge},
    {"gt", Op::Gt},
    {"le", Op::Le},
    {"lt", Op::Lt},
    {"ne", Op::Ne},
    {"true", Op::True},
    {"false", Op::False},
    {"copy", Op::Copy},
    {"dup", Op::Dup},
    {"exch", Op::Exch},
    {"index", Op::Index},
    {"pop", Op::Pop},
    {"roll", Op::Roll},
};

// Serves one call of run: the position only moves forward and the instruction list is moved out at
// the end.
class Compiler {
 public:
  explicit Compiler(base::ByteSpan text) : text_(text) {}

  // The text must open with a brace, after optional space and comments. Whatever follows the
  // matching closing brace is not read.
  std::optional<std::vector<Instruction>> run() {
    skip_space();
    if (pos_ >= text_.size() || text_[pos_] != '{') return std::nullopt;
    ++pos_;
    if (!block(0)) return std::nullopt;
    return std::move(out_);
  }

 private:
  // Comments count as space. The loop goes round again after each one, so any mix of the two is
  // skipped.
  void skip_space() {
    while (pos_ < text_.size()) {
      if (filters::is_whitespace(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  // False at the size limit, which makes the whole compile fail. The limit also keeps every jump
  // target well within 32 bits.
  bool emit(Instruction instruction) {
    if (out_.size() >= kMaxInstructions) return false;
    out_.push_back(instruction);
    return true;
  }

  // Reads up to the closing brace of the current procedure (already past
  // its opening brace).
  bool block(int depth) {
    // Bounds the recursion, and with it the native stack, for deeply nested braces.
    if (depth > kMaxBraceDepth) return false;
    while (true) {
      skip_space();
      if (pos_ >= text_.size()) return false;
      const std::uint8_t c = text_[pos_];
      if (c == '}') {
        ++pos_;
        return true;
      }
      if (c == '{') {
        // One or two procedures, then if or ifelse.
        ++pos_;
        // Positions are kept as indices, since growing the vector may move its elements. At index
        // 0, {1} {2} ifelse becomes JumpIfFalse to 3, Push 1, Jump to 4, Push 2: a false condition
        // lands on the second procedure, and the first one ends by jumping over it.
        const std::size_t jump_at = out_.size();
        if (!emit({Op::JumpIfFalse, 0, 0}) || !block(depth + 1)) return false;
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == '{') {
          ++pos_;
          const std::size_t skip_at = out_.size();
          if (!emit({Op::Jump, 0, 0})) return false;
          out_[jump_at].target = static_cast<std::uint32_t>(out_.size());
          if (!block(depth + 1)) return false;
          out_[skip_at].target = static_cast<std::uint32_t>(out_.size());
          // The keyword follows its procedures, so it can be checked only after both have been
          // compiled.
          if (word() != "ifelse") return false;
        } else {
          // With a single procedure, false jumps just past it: {1} if at index 0 gives a target of
          // 2. A target may equal the program's length, which ends the run.
          out_[jump_at].target = static_cast<std::uint32_t>(out_.size());
          if (word() != "if") return false;
        }
        continue;
      }
      const std::string_view token = word();
      // Empty when the next character is not a regular one. It has to fail here, because
      // token.front() below needs at least one character.
      if (token.empty()) return false;
      if (const auto op = find(token)) {
        if (!emit({*op, 0, 0})) return false;
        continue;
      }
      double value = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
      // The number must use up the whole token, so 12abc is an error and not 12.
      if (ec != std::errc() || end != token.data() + token.size()) {
        // from_chars rejects a leading '+'.
        if (token.front() != '+') return false;
        const auto [end2, ec2] = std::from_chars(token.data() + 1, token.data() + token.size(), value);
        if (ec2 != std::errc() || end2 != token.data() + token.size()) return false;
      }
      if (!emit({Op::Push, value, 0})) return false;
    }
  }

  // Returns a view into text_, without a copy; empty at the end of the text or before a character
  // that is not regular.
  std::string_view word() {
    skip_space();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && filters::is_regular(text_[pos_])) ++pos_;
    return base::as_chars(text_.subspan(start, pos_ - start));
  }

  static std::optional<Op> find(std::string_view token) {
    for (const auto& [name, op] : kOperators) {
      if (name == token) return op;
    }
    return std::nullopt;
  }

  base::ByteSpan text_;
  std::size_t pos_ = 0;
  std::vector<Instruction> out_;
};

// A stack slot. The flag marks logical values, which are stored as 0 or 1, so that not can tell
// them from numbers.
struct Value {
  double v = 0;
  bool boolean = false;
};

// Drops the fraction, so -2.7 gives -2. NaN and magnitudes of 9.2e18 or more give 0, as casting a
// value that does not fit the integer type is undefined.
std::int64_t as_int(double v) {
  if (!(v > -9.2e18 && v < 9.2e18)) return 0;
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::optional<std::vector<Instruction>> PostScriptFunction::compile(base::ByteSpan text) {
  return Compiler(text).run();
}

void PostScriptFunction::compute(const double* in, double* out) const {
  std::array<Value, kStackLimit> stack{};
  std::size_t sp = 0;
  // The last input ends up on top of the stack.
  for (std::size_t i = 0; i < inputs() && sp < kStackLimit; ++i) stack[sp++] = Value{in[i], false};
  // Every operator checks its operands; a failure ends the run with what
  // the stack holds (errors leave outputs at 0 where nothing was pushed).
  const auto need = [&](std::size_t n) { return sp >= n; };
  const auto push = [&](double v, bool b = false) {
    if (sp < kStackLimit) stack[sp++] = Value{v, b};
    return sp <= kStackLimit;
  };
  bool ok = true;
  for (std::size_t pc = 0; ok && pc < program_.size(); ++pc) {
    const Instruction& ins = program_[pc];
    switch (ins.op) {
      // The test for room in front of push is what ends the run when the stack is full.
      case Op::Push: ok = sp < kStackLimit && push(ins.value); break;
      case Op::True:
      case Op::False: ok = sp < kStackLimit && push(ins.op == Op::True ? 1 : 0, true); break;
      case Op::Abs:
      case Op::Ceiling:
      case Op::Cos:
      case Op::Cvi:
      case Op::Cvr:
      case Op::Floor:
      case Op::Ln:
      case Op::Log:
      case Op::Neg:
      case Op::Round:
      case Op::Sin:
      case Op::Sqrt:
      case Op::Truncate: {
        if (!(ok = need(1))) break;
        double& x = stack[sp - 1].v;
        switch (ins.op) {
          case Op::Abs: x = std::fabs(x); break;
          case Op::Ceiling: x = std::ceil(x); break;
          // Operands are in degrees, the library functions take radians.
          case Op::Cos: x = std::cos(x * M_PI / 180); break;
          case Op::Cvi: x = std::trunc(x); break;
          // Values are already stored as doubles, so only the logical flag is cleared below.
          case Op::Cvr: break;
          case Op::Floor: x = std::floor(x); break;
          // Out-of-range operands of the logarithms and the square root give 0, and the run goes
          // on.
          case Op::Ln: x = x > 0 ? std::log(x) : 0; break;
          case Op::Log: x = x > 0 ? std::log10(x) : 0; break;
          case Op::Neg: x = -x; break;
          // Halves round up, for negative values too: -2.5 gives -2, where std::round would give
          // -3.
          case Op::Round: x = std::floor(x + 0.5); break;
          case Op::Sin: x = std::sin(x * M_PI / 180); break;
          case Op::Sqrt: x = x >= 0 ? std::sqrt(x) : 0; break;
          default: x = std::trunc(x); break;
        }
        stack[sp - 1].boolean = false;
        break;
      }
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::Idiv:
      case Op::Mod:
      case Op::Exp:
      case Op::Atan:
      case Op::Bitshift: {
        if (!(ok = need(2))) break;
        // The top is the right operand; the slot below is the left one and receives the result, so
        // 7 2 sub gives 5.
        const double b = stack[--sp].v;
        double& a = stack[sp - 1].v;
        switch (ins.op) {
          case Op::Add: a = a + b; break;
          case Op::Sub: a = a - b; break;
          case Op::Mul: a = a * b; break;
          case Op::Div: a = b != 0 ? a / b : 0; break;
          // The divisor is tested after truncation, because 0.5 is not zero as a double but is as
          // an integer.
          case Op::Idiv: a = as_int(b) != 0 ? static_cast<double>(as_int(a) / as_int(b)) : 0; break;
          // The result takes the sign of the dividend: -5 3 mod gives -2.
          case Op::Mod: a = as_int(b) != 0 ? static_cast<double>(as_int(a) % as_int(b)) : 0; break;
          case Op::Exp: a = std::pow(a, b); break;
          case Op::Atan: {
            double angle = std::atan2(a, b) * 180 / M_PI;
            // atan2 gives negative angles for the lower half plane; these move up by a full turn,
            // so -1 0 atan gives 270 and not -90.
            if (angle < 0) angle += 360;
            a = angle;
            break;
          }
          default: {
            const std::int64_t shift = as_int(b);
            const std::int64_t value = as_int(a);
            // C++ leaves shifts by the full width or more undefined, so they are answered with 0
            // here.
            if (shift >= 64 || shift <= -64) {
              a = 0;
            } else if (shift >= 0) {
              a = static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << shift));
            } else {
              // A negative count shifts right and keeps the sign: -8 -1 bitshift gives -4.
              a = static_cast<double>(value >> -shift);
            }
            break;
          }
        }
        stack[sp - 1].boolean = false;
        break;
      }
      case Op::And:
      case Op::Or:
      case Op::Xor: {
        if (!(ok = need(2))) break;
        const Value b = stack[--sp];
        Value& a = stack[sp - 1];
        const std::int64_t x = as_int(a.v);
        const std::int64_t y = as_int(b.v);
        const std::int64_t r = ins.op == Op::And ? (x & y) : ins.op == Op::Or ? (x | y) : (x ^ y);
        // Logical values are 0 or 1, so the bitwise result serves both kinds. It counts as logical
        // only when both operands were.
        a = Value{static_cast<double>(r), a.boolean && b.boolean};
        break;
      }
      case Op::Not: {
        if (!(ok = need(1))) break;
        Value& a = stack[sp - 1];
        // Swaps 0 and 1 for a logical value, but inverts all bits of a number: 5 gives -6.
        a.v = a.boolean ? (a.v != 0 ? 0 : 1) : static_cast<double>(~as_int(a.v));
        break;
      }
      case Op::Eq:
      case Op::Ne:
      case Op::Ge:
      case Op::Gt:
      case Op::Le:
      case Op::Lt: {
        if (!(ok = need(2))) break;
        // Only the numbers are compared, not the flags, so true and 1 are equal. 2 3 lt is true.
        const double b = stack[--sp].v;
        const double a = stack[sp - 1].v;
        bool r = false;
        switch (ins.op) {
          case Op::Eq: r = a == b; break;
          case Op::Ne: r = a != b; break;
          case Op::Ge: r = a >= b; break;
          case Op::Gt: r = a > b; break;
          case Op::Le: r = a <= b; break;
          default: r = a < b; break;
        }
        stack[sp - 1] = Value{r ? 1.0 : 0.0, true};
        break;
      }
      case Op::Dup:
        ok = need(1) && sp < kStackLimit;
        if (ok) stack[sp] = stack[sp - 1], ++sp;
        break;
      case Op::Pop:
        ok = need(1);
        if (ok) --sp;
        break;
      case Op::Exch:
        ok = need(2);
        if (ok) std::swap(stack[sp - 1], stack[sp - 2]);
        break;
      case Op::Copy: {
        if (!(ok = need(1))) break;
        // The count is popped first and is not copied itself: 4 5 2 copy leaves 4 5 4 5.
        const std::int64_t n = as_int(stack[--sp].v);
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        if (!(ok = n >= 0 && static_cast<std::size_t>(n) <= sp && sp + static_cast<std::size_t>(n) <= kStackLimit))
          break;
        for (std::int64_t i = 0; i < n; ++i)
          stack[sp + static_cast<std::size_t>(i)] =
              stack[sp - static_cast<std::size_t>(n) + static_cast<std::size_t>(i)];
        sp += static_cast<std::size_t>(n);
        break;
      }
      case Op::Index: {
        if (!(ok = need(1))) break;
        // The count stays in its slot until the result replaces it. 0 selects the value just
        // below, and 7 8 9 2 index fetches the 7.
        const std::int64_t n = as_int(stack[sp - 1].v);
        if (!(ok = n >= 0 && static_cast<std::size_t>(n) < sp - 1)) break;
        stack[sp - 1] = stack[sp - 2 - static_cast<std::size_t>(n)];
        break;
      }
      case Op::Roll: {
        if (!(ok = need(2))) break;
        std::int64_t j = as_int(stack[--sp].v);
        const std::int64_t n = as_int(stack[--sp].v);
        if (!(ok = n >= 0 && static_cast<std::size_t>(n) <= sp)) break;
        // Must come before the modulo, which is undefined for zero.
        if (n == 0) break;
        // Brings j into 0 to n - 1, so a negative roll becomes the matching positive one. 1 2 3 3
        // 1 roll gives 3 1 2; with -1, j becomes 2 and the result is 2 3 1.
        j %= n;
        if (j < 0) j += n;
        std::rotate(stack.begin() + static_cast<std::ptrdiff_t>(sp - static_cast<std::size_t>(n)),
                    stack.begin() + static_cast<std::ptrdiff_t>(sp - static_cast<std::size_t>(j)),
                    stack.begin() + static_cast<std::ptrdiff_t>(sp));
        break;
      }
      case Op::JumpIfFalse: {
        if (!(ok = need(1))) break;
        const bool condition = stack[--sp].v != 0;
        // One less than the target, because the loop adds 1 next. Compiled targets lie after their
        // jump, so this cannot wrap and every run ends.
        if (!condition) pc = static_cast<std::size_t>(ins.target) - 1;
        break;
      }
      case Op::Jump: pc = static_cast<std::size_t>(ins.target) - 1; break;
    }
  }
  // The outputs are the values left on top of the stack, in order.
  const std::size_t n = outputs();
  // A short stack fills the last outputs: with three outputs and 4 5 on the stack, the result is 0
  // 4 5.
  const std::size_t have = std::min(sp, n);
  for (std::size_t j = 0; j < have; ++j) out[n - have + j] = stack[sp - have + j].v;
}

}  // namespace vl::interp::detail
