// The CIE-based spaces CalGray, CalRGB and Lab, converted through XYZ with
// the white point adapted to sRGB's (Bradford).
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "colour/colour_space.hpp"

namespace vl::interp::detail {

using Xyz = std::array<double, 3>;

struct CalParameters {
  Xyz white_point{0.9505, 1.0, 1.089};
  std::array<double, 3> gamma{1, 1, 1};
  // Columns XA YA ZA, XB YB ZB, XC YC ZC (CalRGB); identity by default.
  std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Lab: amin amax bmin bmax.
  std::array<double, 4> lab_range{-100, 100, -100, 100};
};

std::shared_ptr<const ColourSpace> make_cal_gray(const CalParameters& p);
std::shared_ptr<const ColourSpace> make_cal_rgb(const CalParameters& p);
std::shared_ptr<const ColourSpace> make_lab(const CalParameters& p);

// XYZ relative to white to sRGB.
Rgb xyz_to_srgb(const Xyz& xyz, const Xyz& white);

}  // namespace vl::interp::detail
