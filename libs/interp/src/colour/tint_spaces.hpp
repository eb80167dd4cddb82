// Spaces defined over another: Indexed (a lookup table), Separation and
// DeviceN (a tint transform into an alternate space), and Pattern.
#pragma once

#include <memory>
#include <vector>

#include "colour/colour_space.hpp"
#include "function/function.hpp"

namespace vl::interp::detail {

// lookup holds (hival + 1) × base components bytes (missing ones read 0).
std::shared_ptr<const ColourSpace> make_indexed(std::shared_ptr<const ColourSpace> base, int hival,
                                                const std::vector<std::uint8_t>& lookup);

// A Separation (one name) or DeviceN space. A space whose names are all
// None never paints; the name All paints like gray ink on every plate.
std::shared_ptr<const ColourSpace> make_tint_space(std::size_t components, bool none, bool all,
                                                   std::shared_ptr<const ColourSpace> alternate,
                                                   std::shared_ptr<const Function> tint);

// Pattern, with its underlying space for uncoloured patterns (or none).
std::shared_ptr<const ColourSpace> make_pattern_space(std::shared_ptr<const ColourSpace> base);

}  // namespace vl::interp::detail
