#include "content/operation.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

#include "cos/writer.hpp"

namespace vl::content {


namespace {

// The last N operands as numbers: the one rule behind numbers2/4/6.
template <std::size_t N>
std::optional<std::array<double, N>> last_numbers(const Operation& operation) {
  const std::size_t count = operation.operands.size();
  if (count < N) return std::nullopt;
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> v = operation.number(count - N + i);
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

void append(std::string_view text, base::ByteVec& out) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

Operation::Operation(std::string_view op, std::vector<cos::Object> operands)
    : op(op), operands(std::move(operands)) {}

bool Operation::is(std::string_view keyword) const { return op == keyword; }

std::optional<double> Operation::number(std::size_t index) const {
  if (index >= operands.size()) return std::nullopt;
  return operands[index].as_f64();
}

const base::ByteVec* Operation::name(std::size_t index) const {
  if (index >= operands.size()) return nullptr;
  return operands[index].as_name();
}

std::optional<std::array<double, 2>> Operation::numbers2() const { return last_numbers<2>(*this); }
std::optional<std::array<double, 4>> Operation::numbers4() const { return last_numbers<4>(*this); }
std::optional<std::array<double, 6>> Operation::numbers6() const { return last_numbers<6>(*this); }

void Operation::write(base::ByteVec& out) const {
  if (inline_image) {
    append("BI", out);
    for (const auto& [key, value] : inline_image->dictionary) {
      out.push_back(' ');
      cos::writer::write_name(key, out);
      out.push_back(' ');
      cos::writer::write_object(value, out);
    }
    append(" ID ", out);
    out.insert(out.end(), inline_image->data.begin(), inline_image->data.end());
    append("\nEI\n", out);
    return;
  }
  for (const cos::Object& operand : operands) {
    cos::writer::write_object(operand, out);
    out.push_back(' ');
  }
  append(op, out);
  out.push_back('\n');
}

cos::Object number(double x) {
  if (std::trunc(x) == x && std::fabs(x) < 1e15) {
    return cos::Object(static_cast<std::int64_t>(x));  // -0.0 becomes 0
  }
  const double scaled = std::round(x * 10000.0);
  // Where scaling overflows, four decimals cannot matter: keep the value
  // rather than turn it into an infinity.
  if (std::isfinite(x) && !std::isfinite(scaled)) return cos::Object(x);
  return cos::Object(scaled / 10000.0);
}

cos::Object string_operand(base::ByteVec bytes) {
  return cos::Object(cos::PdfString::literal(std::move(bytes)));
}

}  // namespace vl::content
