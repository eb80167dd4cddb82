// Type 2: C0 + x^N × (C1 − C0).
#pragma once

#include <vector>

#include "function/function.hpp"

namespace vl::interp::detail {

class ExponentialFunction final : public Function {
 public:
  // c0 and c1 must have the same length: compute bounds its loop by c0 and reads c1 at the same
  // index. The loader checks this first.
  ExponentialFunction(std::vector<Interval> domain, std::vector<Interval> range, std::vector<double> c0,
                      std::vector<double> c1, double exponent)
      : Function(std::move(domain), std::move(range)), c0_(std::move(c0)), c1_(std::move(c1)), n_(exponent) {}

 protected:
  void compute(const double* in, double* out) const override;
  // Used when there is no range.
  std::size_t natural_outputs() const override { return c0_.size(); }

 private:
  std::vector<double> c0_;
  std::vector<double> c1_;
  double n_ = 1;
};

}  // namespace vl::interp::detail
