/*
 * Combines, inverts and applies affine transforms in which x becomes a*x + c*y + e and y becomes
 * b*x + d*y + f.
 */
#include "content/matrix.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace vl::content {

namespace {

// Below this a determinant is taken as zero: the inverse would be noise.
constexpr double kMinDeterminant = 1e-12;

}  // namespace

std::optional<Matrix> Matrix::from_operands(std::span<const cos::Object> operands) {
  if (operands.size() != 6) return std::nullopt;
  std::array<double, 6> v{};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::optional<double> n = operands[i].as_f64();
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// This matrix acts first, then o: moving by e = 10 and then scaling by 2 gives e = 10 * 2 = 20.
Matrix Matrix::multiply(const Matrix& o) const {
  return Matrix{a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
}

std::pair<double, double> Matrix::apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }

std::optional<Matrix> Matrix::invert() const {
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < kMinDeterminant) return std::nullopt;
  Matrix inv{d / det, -b / det, -c / det, a / det, 0, 0};
  // The translation goes through the inverted linear terms: a = d = 2 with e = 10 gives inv.a =
  // 0.5 and inv.e = -5.
  inv.e = -(e * inv.a + f * inv.c);
  inv.f = -(e * inv.b + f * inv.d);
  return inv;
}

// Takes all four corners, since under rotation or skew any of them can be the extreme one. The box
// starts inverted so that the first finite coordinate replaces each bound.
cos::Rect Matrix::transform_rect(const cos::Rect& rect) const {
  constexpr double kMax = std::numeric_limits<double>::max();
  cos::Rect out{kMax, kMax, -kMax, -kMax};
  // std::fmin/fmax ignore a NaN argument, so a NaN coordinate never enters.
  for (const auto& [x, y] :
       {apply(rect.x0, rect.y0), apply(rect.x1, rect.y0), apply(rect.x0, rect.y1), apply(rect.x1, rect.y1)}) {
    out.x0 = std::fmin(out.x0, x);
    out.y0 = std::fmin(out.y0, y);
    out.x1 = std::fmax(out.x1, x);
    out.y1 = std::fmax(out.y1, y);
  }
  return out;
}

}  // namespace vl::content
