// The colours of a shading's function along t, computed (and converted to
// sRGB) once at evenly spaced points, then mixed into a finer table of
// 8-bit colours that pixels read without arithmetic: what axial, radial
// and function-fed mesh shadings paint with.
#pragma once

#include <cstddef>
#include <vector>

#include "paint/device_raster.hpp"
#include "paint/shading.hpp"

namespace vl::interp::detail {

class ColourTable {
 public:
  // Neighbouring entries never lie more than one device pixel apart where
  // t changes at most once per extent device pixels, up to kMaxEntries;
  // an extent that is not a number takes the most.
  static constexpr std::size_t kMaxEntries = 2048;
  static std::size_t entries_for(double extent);

  // The colours of t from t0 (entry 0) to t1 (the last entry) in entries
  // steps (at least 2).
  ColourTable(const Shading& shading, double t0, double t1, std::size_t entries);

  // The colour at s in [0, 1] along the table (clamped; NaN gives the
  // first): the nearest of the mixed colours, each an eighth of an entry's
  // step (at most an eighth of a device pixel) from the next.
  Rgba8 at(double s) const {
    const double position = s * last_ + 0.5;
    return mixed_[position > 0 ? (position < last_ ? static_cast<std::size_t>(position) : top_) : 0];
  }
  // count colours from s on, s growing by step from one to the next.
  void fill(Rgba8* out, int count, double s, double step) const {
    double position = s * last_ + 0.5;
    const double per = step * last_;
    for (int i = 0; i < count; ++i, position += per) {
      out[i] = mixed_[position > 0 ? (position < last_ ? static_cast<std::size_t>(position) : top_) : 0];
    }
  }

 private:
  std::vector<Rgba8> mixed_;
  std::size_t top_ = 1;  // the index of the last mixed colour
  double last_ = 1;      // the same, as a double
};

}  // namespace vl::interp::detail
