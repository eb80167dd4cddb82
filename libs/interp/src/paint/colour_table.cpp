#include "paint/colour_table.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl::interp::detail {

namespace {

// Mixed colours between two computed entries.
constexpr std::size_t kMixes = 8;

}  // namespace

std::size_t ColourTable::entries_for(double extent) {
  if (!(extent >= 0) || extent >= static_cast<double>(kMaxEntries)) return kMaxEntries;
  return std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(extent)) + 1);
}

ColourTable::ColourTable(const Shading& shading, double t0, double t1, std::size_t entries) {
  const std::size_t count = std::clamp<std::size_t>(entries, 2, kMaxEntries);
  // Red, green and blue from 0 to 255, unrounded so that each mix rounds
  // once.
  std::vector<std::array<float, 3>> computed(count);
  const auto last = static_cast<double>(count - 1);
  for (std::size_t i = 0; i < count; ++i) {
    // The last entry is t1 itself, not a sum that may fall short of it.
    const double t = i + 1 == count ? t1 : t0 + (t1 - t0) * static_cast<double>(i) / last;
    const Colour c = shading.colour_of(std::span<const double>(&t, 1));
    computed[i] = {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
  }
  top_ = (count - 1) * kMixes;
  last_ = static_cast<double>(top_);
  mixed_.resize(top_ + 1);
  for (std::size_t i = 0; i <= top_; ++i) {
    const std::size_t e = std::min(i / kMixes, count - 2);
    const float w = static_cast<float>(i - e * kMixes) / kMixes;
    const auto& a = computed[e];
    const auto& b = computed[e + 1];
    // Entries lie within 0..255, and so do their mixes.
    const auto mix = [w](float from, float to) { return static_cast<std::uint8_t>(from + (to - from) * w + 0.5f); };
    mixed_[i] = {mix(a[0], b[0]), mix(a[1], b[1]), mix(a[2], b[2]), 255};
  }
}

}  // namespace vl::interp::detail
