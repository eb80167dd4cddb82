/*
 * Provides the device colour spaces and the conversion shared by the other spaces. Callers go
 * through convert, which clamps components to the space's ranges, calls the virtual to_rgb and
 * clamps the result; images can use convert_bytes to skip that per-colour path. CMYK is blended
 * from a table of printed ink colours in both routes.
 */
#include "colour/colour_space.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vl::interp::detail {

namespace {

// NaN needs its own test because std::clamp returns it unchanged, and to_byte would then cast it
// to an integer.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Adding a half rounds to nearest: 0.5 becomes 127.5, then 128.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

class DeviceGray final : public ColourSpace {
 public:
  DeviceGray() : ColourSpace(Family::DeviceGray, 1) {}
  Rgb to_rgb(std::span<const float> in) const override {
    const float g = clamp01(in[0]);
    return {g, g, g};
  }
};

class DeviceRgb final : public ColourSpace {
 public:
  DeviceRgb() : ColourSpace(Family::DeviceRGB, 3) {}
  Rgb to_rgb(std::span<const float> in) const override { return {clamp01(in[0]), clamp01(in[1]), clamp01(in[2])}; }
  bool convert_bytes(std::span<const std::uint8_t> in, std::span<std::uint8_t> rgb) const override {
    std::copy_n(in.begin(), std::min(in.size(), rgb.size()), rgb.begin());
    return true;
  }
};

class DeviceCmyk final : public ColourSpace {
 public:
  DeviceCmyk() : ColourSpace(Family::DeviceCMYK, 4) {}
  void initial_colour(std::span<float> out) const override {
    // The base class's zeros would mean no ink, which is white; black ink alone makes the starting
    // colour black.
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
  }
  Rgb to_rgb(std::span<const float> in) const override {
    return cmyk_to_rgb(clamp01(in[0]), clamp01(in[1]), clamp01(in[2]), clamp01(in[3]));
  }
  bool convert_bytes(std::span<const std::uint8_t> in, std::span<std::uint8_t> rgb) const override {
    // Neighbouring pixels repeat often: each distinct run is converted once.
    std::uint32_t last_key = 0;
    // White matches the starting key of 0, no ink at all, so leading blank pixels are right
    // without a conversion.
    std::array<std::uint8_t, 3> last{255, 255, 255};
    for (std::size_t i = 0, n = std::min(in.size() / 4, rgb.size() / 3); i < n; ++i) {
      const std::uint8_t* p = in.data() + i * 4;
      const std::uint32_t key =
          std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
      if (key != last_key) {
        last_key = key;
        const Rgb c = cmyk_to_rgb(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        last = {to_byte(c.red), to_byte(c.green), to_byte(c.blue)};
      }
      std::copy_n(last.begin(), 3, rgb.data() + i * 3);
    }
    return true;
  }
};

// sRGB (0..255) of each ink combination, indexed by c*8 + m*4 + y*2 + k:
// the colours a coated press prints them in.
constexpr float kCorners[16][3] = {
    {255, 255, 255}, {35, 31, 32}, {255, 242, 0}, {28, 26, 0},  // -, K, Y, YK
    {236, 0, 140},   {36, 0, 0},   {237, 28, 36}, {34, 0, 0},   // M, MK, MY, MYK
    {0, 173, 239},   {0, 15, 36},  {0, 166, 80},  {0, 19, 0},   // C, CK, CY, CYK
    {46, 49, 146},   {0, 0, 2},    {54, 54, 57},  {0, 0, 0},    // CM, CMK, CMY, CMYK
};

}  // namespace

void ColourSpace::initial_colour(std::span<float> out) const {
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(out.size(), components_)), 0.0f);
}

std::pair<float, float> ColourSpace::range(std::size_t) const { return {0.0f, 1.0f}; }

Colour ColourSpace::convert(std::span<const float> in, float alpha) const {
  Components clamped{};
  // The cap keeps the loop inside the fixed array, whatever count a space reports.
  const std::size_t n = std::min(components_, kMaxComponents);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [low, high] = range(i);
    // Components the caller left out count as 0, then are clamped like the others, so to_rgb gets
    // its full set.
    const float v = i < in.size() ? in[i] : 0.0f;
    // min and max put a reversed range in order, as std::clamp requires low <= high.
    clamped[i] = std::isnan(v) ? low : std::clamp(v, std::min(low, high), std::max(low, high));
  }
  const Rgb rgb = to_rgb(std::span<const float>(clamped.data(), n));
  return Colour{clamp01(rgb.red), clamp01(rgb.green), clamp01(rgb.blue), clamp01(alpha)};
}

Rgb cmyk_to_rgb(float c, float m, float y, float k) {
  // Row 0 holds the share without each ink, row 1 the share with it; the bits of i choose the row
  // per ink. The sixteen weights add up to 1. For k = 0.5 alone, corners 0 and 1 weigh 0.5 each,
  // so red is (255 + 35) / 2 = 145.
  const float w[2][4] = {{1 - c, 1 - m, 1 - y, 1 - k}, {c, m, y, k}};
  float r = 0;
  float g = 0;
  float b = 0;
  for (int i = 0; i < 16; ++i) {
    const float weight = w[(i >> 3) & 1][0] * w[(i >> 2) & 1][1] * w[(i >> 1) & 1][2] * w[i & 1][3];
    // Pure inks leave most corners at zero weight: solid cyan uses only corner 8.
    if (weight == 0) continue;
    r += weight * kCorners[i][0];
    g += weight * kCorners[i][1];
    b += weight * kCorners[i][2];
  }
  return {r / 255.0f, g / 255.0f, b / 255.0f};
}

std::shared_ptr<const ColourSpace> device_gray() {
  // Built on first use, which the language makes thread-safe, and shared from then on.
  static const std::shared_ptr<const ColourSpace> space = std::make_shared<DeviceGray>();
  return space;
}

std::shared_ptr<const ColourSpace> device_rgb() {
  static const std::shared_ptr<const ColourSpace> space = std::make_shared<DeviceRgb>();
  return space;
}

std::shared_ptr<const ColourSpace> device_cmyk() {
  static const std::shared_ptr<const ColourSpace> space = std::make_shared<DeviceCmyk>();
  return space;
}

}  // namespace vl::interp::detail
