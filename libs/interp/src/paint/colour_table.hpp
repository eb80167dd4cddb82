// The colours of a shading's function along t, computed (and converted to
// sRGB) once at evenly spaced points and interpolated between them: what
// axial, radial and function-fed mesh shadings paint with.
#pragma once

#include <array>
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

  // The colour at s in [0, 1] along the table (clamped): the two nearest
  // entries mixed, then quantised as Colour::rgba8 does.
  Rgba8 at(double s) const {
    const double position = (s > 0 ? (s < 1 ? s : 1) : 0) * last_;
    auto i = static_cast<std::size_t>(position);
    if (i >= entries_.size() - 1) i = entries_.size() - 2;
    const auto w = static_cast<float>(position - static_cast<double>(i));
    const Entry& a = entries_[i];
    const Entry& b = entries_[i + 1];
    // Entries lie within 0..255, and so do their mixes. Channels are named,
    // not looped over: this runs for every pixel.
    const auto mix = [w](float from, float to) { return static_cast<std::uint8_t>(from + (to - from) * w + 0.5f); };
    return {mix(a[0], b[0]), mix(a[1], b[1]), mix(a[2], b[2]), 255};
  }
  std::size_t size() const { return entries_.size(); }

 private:
  // Red, green and blue from 0 to 255, unrounded so that mixes between
  // entries round once.
  using Entry = std::array<float, 3>;
  std::vector<Entry> entries_;
  double last_ = 1;  // the index of the last entry
};

}  // namespace vl::interp::detail
