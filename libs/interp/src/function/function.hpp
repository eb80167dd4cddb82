// PDF functions (types 0, 2, 3 and 4): immutable once loaded, shared
// between colour spaces, shadings and soft masks of one thread's cache.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace vl::interp::detail {

using Interval = std::pair<double, double>;

class Function {
 public:
  Function(std::vector<Interval> domain, std::vector<Interval> range)
      : domain_(std::move(domain)), range_(std::move(range)) {}
  virtual ~Function() = default;

  std::size_t inputs() const { return domain_.size(); }
  // The number of outputs: from /Range, or what the function computes.
  std::size_t outputs() const { return range_.empty() ? natural_outputs() : range_.size(); }

  // Inputs are clipped to the domain and outputs to the range. Missing
  // inputs read as 0; out must hold outputs() values.
  void evaluate(std::span<const double> in, std::span<double> out) const;

 protected:
  // in holds inputs() values, already clipped; out holds outputs().
  virtual void compute(const double* in, double* out) const = 0;
  virtual std::size_t natural_outputs() const = 0;

  const std::vector<Interval>& domain() const { return domain_; }
  const std::vector<Interval>& range() const { return range_; }

 private:
  std::vector<Interval> domain_;
  std::vector<Interval> range_;
};

// Linear interpolation of x from [x0, x1] to [y0, y1]; y0 when x0 == x1.
double interpolate(double x, double x0, double x1, double y0, double y1);

}  // namespace vl::interp::detail
