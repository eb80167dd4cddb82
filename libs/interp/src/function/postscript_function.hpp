// Type 4: a PostScript calculator program, compiled once into a list of
// instructions with jumps for if and ifelse, run on a bounded stack.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "function/function.hpp"

namespace vl::interp::detail {

class PostScriptFunction final : public Function {
 public:
  enum class Op : std::uint8_t {
    Push,
    Abs,
    Add,
    Atan,
    Ceiling,
    Cos,
    Cvi,
    Cvr,
    Div,
    Exp,
    Floor,
    Idiv,
    Ln,
    Log,
    Mod,
    Mul,
    Neg,
    Round,
    Sin,
    Sqrt,
    Sub,
    Truncate,
    And,
    Or,
    Not,
    Xor,
    Bitshift,
    Eq,
    Ge,
    Gt,
    Le,
    Lt,
    Ne,
    True,
    False,
    Copy,
    Dup,
    Exch,
    Index,
    Pop,
    Roll,
    JumpIfFalse,  // pops a condition; jumps to target when it is false
    Jump,
  };
  struct Instruction {
    Op op = Op::Push;
    double value = 0;          // Push
    std::uint32_t target = 0;  // jumps
  };

  // The program's text, braces included; none when it does not compile.
  static std::optional<std::vector<Instruction>> compile(base::ByteSpan text);

  PostScriptFunction(std::vector<Interval> domain, std::vector<Interval> range, std::vector<Instruction> program)
      : Function(std::move(domain), std::move(range)), program_(std::move(program)) {}

 protected:
  void compute(const double* in, double* out) const override;
  std::size_t natural_outputs() const override { return range().size(); }

 private:
  std::vector<Instruction> program_;
};

}  // namespace vl::interp::detail
