// Type 3: one input split by bounds into intervals, each handed to its own
// function.
#pragma once

#include <memory>
#include <vector>

#include "function/function.hpp"

namespace vl::interp::detail {

// The three lists run in step: interval k goes to function k with encode pair k.
class StitchingFunction final : public Function {
 public:
  StitchingFunction(std::vector<Interval> domain, std::vector<Interval> range,
                    std::vector<std::shared_ptr<const Function>> functions, std::vector<double> bounds,
                    std::vector<Interval> encode)
      : Function(std::move(domain), std::move(range)),
        functions_(std::move(functions)),
        bounds_(std::move(bounds)),
        encode_(std::move(encode)) {}

 protected:
  void compute(const double* in, double* out) const override;
  std::size_t natural_outputs() const override { return functions_.front()->outputs(); }

 private:
  std::vector<std::shared_ptr<const Function>> functions_;
  // Must ascend, since compute stops at the first one above x. With {0.3, 0.7}, x = 0.3 already
  // goes to function 1.
  std::vector<double> bounds_;  // functions_.size() - 1 values
  // The range onto which interval k is mapped before functions_[k] sees the input.
  std::vector<Interval> encode_;
};

}  // namespace vl::interp::detail
