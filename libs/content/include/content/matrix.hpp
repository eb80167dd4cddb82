// content::Matrix: the PDF affine transform [a b c d e f].
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "cos/object.hpp"
#include "cos/rect.hpp"

namespace vl::content {

// Row-vector convention: (x, y) maps to (a*x + c*y + e, b*x + d*y + f).
// A plain copyable value.
struct Matrix {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double e = 0;
  double f = 0;

  static Matrix identity() { return Matrix{}; }
  static Matrix translate(double tx, double ty) { return Matrix{1, 0, 0, 1, tx, ty}; }
  // Exactly six integer or real operands, in order; else none. References
  // are not resolved.
  static std::optional<Matrix> from_operands(std::span<const cos::Object> operands);

  // Applies this matrix first, then other (the PDF product this x other):
  // "M cm" makes the CTM M.multiply(CTM).
  Matrix multiply(const Matrix& other) const;
  std::pair<double, double> apply(double x, double y) const;
  // None when |det| < 1e-12 or det is not finite.
  std::optional<Matrix> invert() const;
  // Bounding box of the four transformed corners; coordinates that are not
  // numbers are left out.
  cos::Rect transform_rect(const cos::Rect& rect) const;

  bool operator==(const Matrix&) const = default;
};

}  // namespace vl::content
