/*
 * Converts CalGray, CalRGB and Lab colours to sRGB. CalRGB and Lab compute XYZ relative to their
 * own white point and hand it to xyz_to_srgb, which adapts it to D65 and applies the sRGB curve;
 * CalGray goes straight to the curve. The spaces hold a copy of their parameters and do not change
 * after construction, so they can be shared.
 */
#include "colour/cie_spaces.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp::detail {

namespace {

constexpr Xyz kD65{0.95047, 1.0, 1.08883};

using Matrix3 = std::array<double, 9>;  // row-major

Xyz mul3(const Matrix3& m, const Xyz& v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

constexpr Matrix3 kBradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
constexpr Matrix3 kBradfordInverse{0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603,
                                   0.0492912, -0.0085287, 0.0400428, 0.9684867};

float encode_srgb(double linear) {
  linear = std::clamp(linear, 0.0, 1.0);
  const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<float>(v);
}

// A negative base with a fractional exponent would give NaN; zero and below yield 0 whatever the
// gamma.
double positive_pow(double v, double g) { return v <= 0 ? 0 : std::pow(v, g); }

class CalGray final : public ColourSpace {
 public:
  explicit CalGray(const CalParameters& p) : ColourSpace(Family::CalGray, 1), p_(p) {}
  Rgb to_rgb(std::span<const float> in) const override {
    // Gray is achromatic: the luminance Y = A^G gives the sRGB grey directly.
    const float g = encode_srgb(positive_pow(in[0], p_.gamma[0]));
    return {g, g, g};
  }

 private:
  CalParameters p_;
};

class CalRgb final : public ColourSpace {
 public:
  explicit CalRgb(const CalParameters& p) : ColourSpace(Family::CalRGB, 3), p_(p) {}
  Rgb to_rgb(std::span<const float> in) const override {
    const double a = positive_pow(in[0], p_.gamma[0]);
    const double b = positive_pow(in[1], p_.gamma[1]);
    const double c = positive_pow(in[2], p_.gamma[2]);
    const auto& m = p_.matrix;
    // The matrix is stored by columns, unlike Matrix3: A alone at 1 gives X, Y, Z from m[0], m[1],
    // m[2].
    const Xyz xyz{m[0] * a + m[3] * b + m[6] * c, m[1] * a + m[4] * b + m[7] * c, m[2] * a + m[5] * b + m[8] * c};
    return xyz_to_srgb(xyz, p_.white_point);
  }

 private:
  CalParameters p_;
};

class Lab final : public ColourSpace {
 public:
  explicit Lab(const CalParameters& p) : ColourSpace(Family::Lab, 3), p_(p) {}
  void initial_colour(std::span<float> out) const override {
    // L* 0, a* and b* 0 clipped into their ranges.
    out[0] = 0;
    out[1] = static_cast<float>(std::clamp(0.0, p_.lab_range[0], p_.lab_range[1]));
    out[2] = static_cast<float>(std::clamp(0.0, p_.lab_range[2], p_.lab_range[3]));
  }
  std::pair<float, float> range(std::size_t i) const override {
    if (i == 0) return {0.0f, 100.0f};
    // lab_range holds two pairs, so a* reads entries 0 and 1, b* entries 2 and 3.
    const std::size_t k = i == 1 ? 0 : 2;
    return {static_cast<float>(p_.lab_range[k]), static_cast<float>(p_.lab_range[k + 1])};
  }
  Rgb to_rgb(std::span<const float> in) const override {
    const double l = in[0];
    const double m = (l + 16) / 116;
    const double x = m + in[1] / 500.0;
    const double z = m - in[2] / 200.0;
    // The linear branch meets the cube at 6/29. L* 0 gives m = 4/29 and so 0, black; L* 100 gives
    // m = 1, which with a* and b* 0 is exactly the white point.
    const auto g = [](double t) { return t >= 6.0 / 29 ? t * t * t : 108.0 / 841 * (t - 4.0 / 29); };
    const Xyz xyz{p_.white_point[0] * g(x), p_.white_point[1] * g(m), p_.white_point[2] * g(z)};
    return xyz_to_srgb(xyz, p_.white_point);
  }

 private:
  CalParameters p_;
};

}  // namespace

Rgb xyz_to_srgb(const Xyz& xyz, const Xyz& white) {
  // Bradford adaptation from the space's white to D65.
  const Xyz source = mul3(kBradford, white);
  const Xyz target = mul3(kBradford, kD65);
  Xyz cone = mul3(kBradford, xyz);
  // Each cone response is scaled by the ratio of the two whites, so the space's white lands on D65
  // and comes out as sRGB white. A zero response in the source white leaves its channel unscaled
  // rather than dividing by zero.
  for (int i = 0; i < 3; ++i)
    cone[static_cast<std::size_t>(i)] *= source[static_cast<std::size_t>(i)] != 0
                                             ? target[static_cast<std::size_t>(i)] / source[static_cast<std::size_t>(i)]
                                             : 1.0;
  const Xyz adapted = mul3(kBradfordInverse, cone);
  constexpr Matrix3 kToSrgb{3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                            0.0415560, 0.0556434,  -0.2040259, 1.0572252};
  const Xyz linear = mul3(kToSrgb, adapted);
  return {encode_srgb(linear[0]), encode_srgb(linear[1]), encode_srgb(linear[2])};
}

std::shared_ptr<const ColourSpace> make_cal_gray(const CalParameters& p) { return std::make_shared<CalGray>(p); }
std::shared_ptr<const ColourSpace> make_cal_rgb(const CalParameters& p) { return std::make_shared<CalRgb>(p); }
std::shared_ptr<const ColourSpace> make_lab(const CalParameters& p) { return std::make_shared<Lab>(p); }

}  // namespace vl::interp::detail
