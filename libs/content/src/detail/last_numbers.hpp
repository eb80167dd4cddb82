// The last N operands as numbers: the one rule behind numbers2/4/6 of an
// operation and of an operation view.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace vl::content::detail {

// operation.number(i) for the count operands it has.
template <std::size_t N, typename Op>
std::optional<std::array<double, N>> last_numbers(const Op& operation, std::size_t count) {
  if (count < N) return std::nullopt;
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::optional<double> v = operation.number(count - N + i);
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

}  // namespace vl::content::detail
