#include "function/stitching_function.hpp"

#include <algorithm>

namespace vl::interp::detail {

void StitchingFunction::compute(const double* in, double* out) const {
  const double x = in[0];
  // The first interval whose upper bound is above x; the last takes the rest.
  std::size_t k = 0;
  while (k < bounds_.size() && x >= bounds_[k]) ++k;
  const double low = k == 0 ? domain()[0].first : bounds_[k - 1];
  const double high = k == bounds_.size() ? domain()[0].second : bounds_[k];
  const double e = interpolate(x, low, high, encode_[k].first, encode_[k].second);
  const double value[1] = {e};
  const std::size_t n = outputs();
  std::vector<double> result(std::max(n, functions_[k]->outputs()));
  functions_[k]->evaluate(value, result);
  std::copy_n(result.begin(), n, out);
}

}  // namespace vl::interp::detail
