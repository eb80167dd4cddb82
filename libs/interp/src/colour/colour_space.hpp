// Colour spaces: how colour components become sRGB. Immutable once loaded
// and shared through the thread's cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "content/rgb.hpp"
#include "interp/colour.hpp"

namespace vl::interp::detail {

// Components of any colour the interpreter keeps (DeviceN allows 32).
inline constexpr std::size_t kMaxComponents = 32;
using Components = std::array<float, kMaxComponents>;

using content::Rgb;

class ColourSpace {
 public:
  enum class Family {
    DeviceGray,
    DeviceRGB,
    DeviceCMYK,
    CalGray,
    CalRGB,
    Lab,
    ICCBased,
    Indexed,
    Separation,
    DeviceN,
    Pattern,
  };

  ColourSpace(Family family, std::size_t components) : family_(family), components_(components) {}
  virtual ~ColourSpace() = default;

  Family family() const { return family_; }
  std::size_t components() const { return components_; }

  // The colour a space starts with when selected (black for most).
  virtual void initial_colour(std::span<float> out) const;
  // The component range, for images' default decode arrays and clamping.
  virtual std::pair<float, float> range(std::size_t component) const;
  // sRGB of a colour; components beyond components() are not read.
  virtual Rgb to_rgb(std::span<const float> in) const = 0;
  // False for spaces that never mark the page (a Separation named None).
  virtual bool paints() const { return true; }
  // The underlying space of a pattern space, if any.
  virtual const ColourSpace* base() const { return nullptr; }
  // Images' shortcut: sRGB bytes (three a colour) of the colours in `in`,
  // components() bytes each, 0..255 spanning each component's range. False
  // when the space has none and each colour goes through to_rgb instead
  // (then whatever the bytes, and empty spans answer the same). Three
  // components may be converted in place: in and rgb the same bytes.
  virtual bool convert_bytes(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*rgb*/) const {
    return false;
  }

  // to_rgb with components clamped to their ranges.
  Colour convert(std::span<const float> in, float alpha) const;

 private:
  Family family_;
  std::size_t components_;
};

// The shared device spaces.
std::shared_ptr<const ColourSpace> device_gray();
std::shared_ptr<const ColourSpace> device_rgb();
std::shared_ptr<const ColourSpace> device_cmyk();

// DeviceCMYK as the page shows it: a press-like look interpolated between
// the colours of the sixteen ink combinations.
Rgb cmyk_to_rgb(float c, float m, float y, float k);

}  // namespace vl::interp::detail
