// Rgb: a colour as red, green and blue fractions.
#pragma once

namespace vl::annot {

// Meaningful range 0 to 1; values are kept as read or given, and clamped
// only where a writer says so. A plain copyable value.
struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;

  bool operator==(const Rgb&) const = default;
};

}  // namespace vl::annot
