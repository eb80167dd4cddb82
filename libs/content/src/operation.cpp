/*
 * Holds an operation as a value with built operands, reads those as numbers or names, and writes
 * the operation back as content-stream text. An index past the operands gives an empty result, so
 * callers need not check the count first. The inline image writer here also serves operation
 * views, through the shared write_operation template.
 */
#include "content/operation.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "cos/writer.hpp"
#include "detail/last_numbers.hpp"
#include "detail/write_operation.hpp"

namespace vl::content {

namespace {

void append(std::string_view text, base::ByteVec& out) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

Operation::Operation(std::string_view op, std::vector<cos::Object> operands) : op(op), operands(std::move(operands)) {}

bool Operation::is(std::string_view keyword) const { return op == keyword; }

std::optional<double> Operation::number(std::size_t index) const {
  if (index >= operands.size()) return std::nullopt;
  return operands[index].as_f64();
}

const base::ByteVec* Operation::name(std::size_t index) const {
  if (index >= operands.size()) return nullptr;
  return operands[index].as_name();
}

// Surplus operands in front are ignored: of five operands, numbers4 reads indexes 1 to 4.
std::optional<std::array<double, 2>> Operation::numbers2() const {
  return detail::last_numbers<2>(*this, operands.size());
}
std::optional<std::array<double, 4>> Operation::numbers4() const {
  return detail::last_numbers<4>(*this, operands.size());
}
std::optional<std::array<double, 6>> Operation::numbers6() const {
  return detail::last_numbers<6>(*this, operands.size());
}

void Operation::write(base::ByteVec& out) const {
  detail::write_operation(op, operands, inline_image ? &*inline_image : nullptr, out,
                          [](const cos::Object& operand) -> const cos::Object& { return operand; });
}

namespace detail {

void write_inline_image(const InlineImage& image, base::ByteVec& out) {
  append("BI", out);
  for (const auto& [key, value] : image.dictionary) {
    out.push_back(' ');
    cos::writer::write_name(key, out);
    out.push_back(' ');
    cos::writer::write_object(value, out);
  }
  // parse_inline_image skips one byte after ID and drops one white-space byte before EI, so these
  // separators do not join the data when it is read again.
  append(" ID ", out);
  out.insert(out.end(), image.data.begin(), image.data.end());
  append("\nEI\n", out);
}

}  // namespace detail

cos::Object number(double x) {
  // The limit keeps the cast within the int64 range; NaN fails the first test and an infinity the
  // second.
  if (std::trunc(x) == x && std::fabs(x) < 1e15) {
    return cos::Object(static_cast<std::int64_t>(x));  // -0.0 becomes 0
  }
  // Rounds to four decimals: 0.123456 scales to 1234.56, rounds to 1235 and gives 0.1235.
  const double scaled = std::round(x * 10000.0);
  // Where scaling overflows, four decimals cannot matter: keep the value
  // rather than turn it into an infinity.
  if (std::isfinite(x) && !std::isfinite(scaled)) return cos::Object(x);
  return cos::Object(scaled / 10000.0);
}

cos::Object string_operand(base::ByteVec bytes) { return cos::Object(cos::PdfString::literal(std::move(bytes))); }

}  // namespace vl::content
