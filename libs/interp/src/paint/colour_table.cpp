#include "paint/colour_table.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp::detail {

std::size_t ColourTable::entries_for(double extent) {
  if (!(extent >= 0) || extent >= static_cast<double>(kMaxEntries)) return kMaxEntries;
  return std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(extent)) + 1);
}

ColourTable::ColourTable(const Shading& shading, double t0, double t1, std::size_t entries)
    : entries_(std::clamp<std::size_t>(entries, 2, kMaxEntries)), last_(static_cast<double>(entries_.size() - 1)) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // The last entry is t1 itself, not a sum that may fall short of it.
    const double t = i + 1 == entries_.size() ? t1 : t0 + (t1 - t0) * static_cast<double>(i) / last_;
    const Colour c = shading.colour_of(std::span<const double>(&t, 1));
    entries_[i] = {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
  }
}

}  // namespace vl::interp::detail
