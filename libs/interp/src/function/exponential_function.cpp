/*
 * Blends each output from C0 to C1, weighted by the input raised to N.
 */
#include "function/exponential_function.hpp"

#include <cmath>

namespace vl::interp::detail {

void ExponentialFunction::compute(const double* in, double* out) const {
  const double x = in[0];
  const double p = n_ == 1 ? x : std::pow(x, n_);
  const std::size_t n = outputs();
  // When the range lists more outputs than C0 has, the rest keep the 0 that evaluate filled in.
  for (std::size_t j = 0; j < n && j < c0_.size(); ++j) out[j] = c0_[j] + p * (c1_[j] - c0_[j]);
}

}  // namespace vl::interp::detail
