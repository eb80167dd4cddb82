// Type 0: samples on a grid, interpolated multilinearly.
#pragma once

#include <cstdint>
#include <vector>

#include "function/function.hpp"

namespace vl::interp::detail {

class SampledFunction final : public Function {
 public:
  // samples: prod(size) × outputs raw values, first input varying fastest.
  SampledFunction(std::vector<Interval> domain, std::vector<Interval> range, std::vector<std::uint32_t> size,
                  std::vector<Interval> encode, std::vector<Interval> decode, int bits_per_sample,
                  std::vector<std::uint32_t> samples);

 protected:
  void compute(const double* in, double* out) const override;
  std::size_t natural_outputs() const override { return range().size(); }

 private:
  std::vector<std::uint32_t> size_;
  std::vector<Interval> encode_;
  std::vector<Interval> decode_;
  double max_sample_ = 255;
  std::vector<std::uint32_t> samples_;
};

}  // namespace vl::interp::detail
