// content::Rgb: an sRGB (device RGB) colour as red, green and blue fractions,
// for every library that reads, converts or writes colours of a page.
#pragma once

namespace vl::content {

// Meaningful range 0 to 1; values are kept as read, given or computed, and
// clamped only where their user says so. A plain copyable value.
struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;

  bool operator==(const Rgb&) const = default;
};

}  // namespace vl::content
