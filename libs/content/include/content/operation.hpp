// content::Operation: one operator of a content stream with the operands
// written before it, and the helpers that build operands.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "content/inline_image.hpp"
#include "cos/object.hpp"

namespace vl::content {

// A plain value owned by the list that holds it. start and end refer to the
// buffer that was parsed and lose their meaning once it changes.
struct Operation {
  Operation() = default;
  // Built in memory: no inline image, span 0..0.
  Operation(std::string_view op, std::vector<cos::Object> operands);

  std::string op;                           // the keyword as it stood ("cm", "Tj", "'", "BI")
  std::vector<cos::Object> operands;        // in the order they stood
  std::optional<InlineImage> inline_image;  // only on "BI"
  std::size_t start = 0;                    // first byte of the first operand, else of the operator
  std::size_t end = 0;                      // just past the operator, or past the EI of an inline image

  // The operator's bytes equal keyword's exactly.
  bool is(std::string_view keyword) const;
  // Operand index as a number when it is an integer or a real.
  std::optional<double> number(std::size_t index) const;
  // Operand index's name bytes (no slash) when it is a name.
  const base::ByteVec* name(std::size_t index) const;
  // The last 2, 4 or 6 operands as numbers; none when there are fewer or
  // one of them is not a number. Operands in front are ignored.
  std::optional<std::array<double, 2>> numbers2() const;
  std::optional<std::array<double, 4>> numbers4() const;
  std::optional<std::array<double, 6>> numbers6() const;

  // Appends the operands, each followed by a space, then the operator and a
  // line feed; an inline image is written as BI, its entries, " ID ", the
  // data and "\nEI\n", ignoring the operator and operands.
  void write(base::ByteVec& out) const;

  bool operator==(const Operation&) const = default;
};

// A number operand: an Integer when x is whole and below 10^15 in
// magnitude, else a Real rounded to four decimals (halves away from zero).
cos::Object number(double x);
// A literal (not hex) string operand holding bytes.
cos::Object string_operand(base::ByteVec bytes);

}  // namespace vl::content
