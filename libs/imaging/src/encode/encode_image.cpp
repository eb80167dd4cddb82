#include "imaging/encode_image.hpp"

#include <algorithm>
#include <cmath>

#include "encode/writers.hpp"

namespace vl::imaging {
namespace {

// Whether any pixel is partly transparent: only those change when the
// premultiplication is undone, and rendered pages rarely have one.
bool has_partial_alpha(base::ByteSpan rgba) {
  for (std::size_t i = 3; i < rgba.size(); i += 4) {
    if (static_cast<std::uint8_t>(rgba[i] + 1) > 1) return true;  // neither 0 nor 255
  }
  return false;
}

// Undoes premultiplication: c × 255 / a rounded to nearest, capped at 255.
// Pixels with alpha 0 or 255 keep their bytes.
base::ByteVec straight_alpha(base::ByteSpan rgba) {
  base::ByteVec out(rgba.begin(), rgba.end());
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    const unsigned a = out[i + 3];
    if (a == 0 || a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      out[i + c] = static_cast<std::uint8_t>(std::min((out[i + c] * 255u + a / 2) / a, 255u));
    }
  }
  return out;
}

// Premultiplied colour over white: c + 255 - a, capped at 255; alpha dropped.
base::ByteVec on_white(base::ByteSpan rgba) {
  base::ByteVec out(rgba.size() / 4 * 3);
  for (std::size_t i = 0, o = 0; i + 3 < rgba.size(); i += 4, o += 3) {
    const unsigned cover = 255u - rgba[i + 3];
    for (std::size_t c = 0; c < 3; ++c) out[o + c] = static_cast<std::uint8_t>(std::min(rgba[i + c] + cover, 255u));
  }
  return out;
}

// TurboJPEG writes a JFIF header (FF E0, length 16, "JFIF\0", version) with
// its default density right after the start-of-image marker: the density's
// five bytes follow at offset 13.
bool set_jfif_density(base::ByteVec& jpeg, const JfifDensity& density) {
  static constexpr std::uint8_t kHeader[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
  if (jpeg.size() < 18 || !std::equal(std::begin(kHeader), std::end(kHeader), jpeg.begin())) return false;
  jpeg[13] = density.unit;
  jpeg[14] = static_cast<std::uint8_t>(density.horizontal >> 8);
  jpeg[15] = static_cast<std::uint8_t>(density.horizontal & 0xFF);
  jpeg[16] = static_cast<std::uint8_t>(density.vertical >> 8);
  jpeg[17] = static_cast<std::uint8_t>(density.vertical & 0xFF);
  return true;
}

// A JFIF density field: whole dots, 1 to 65535.
std::uint16_t rounded_density(double dpi) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(dpi), 1L, 65535L));
}

}  // namespace

namespace detail {

base::Status<std::string> check_rgba_size(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba) {
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (rgba.size() != needed) {
    return base::err("the picture has " + std::to_string(rgba.size()) + " bytes of pixels where " +
                     std::to_string(width) + " × " + std::to_string(height) + " needs " + std::to_string(needed));
  }
  return base::ok_status<std::string>();
}

}  // namespace detail

base::Result<base::ByteVec, std::string> encode_image(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba,
                                                      ImageFormat format, std::uint8_t jpeg_quality,
                                                      std::optional<double> dpi) {
  if (std::uint64_t{width} * height > kMaxEncodedPixels)
    return base::err(std::to_string(width) + " × " + std::to_string(height) +
                     " pixels are too many for a picture file");
  VL_CHECK(detail::check_rgba_size(width, height, rgba));
  if (dpi && !(std::isfinite(*dpi) && *dpi > 0)) dpi.reset();
  switch (format) {
    case ImageFormat::Png:
      // Opaque and fully transparent pixels are written as they are, without a copy.
      if (!has_partial_alpha(rgba)) return detail::write_png(width, height, rgba, dpi);
      return detail::write_png(width, height, straight_alpha(rgba), dpi);
    case ImageFormat::Jpeg: {
      const auto density = dpi ? std::optional(JfifDensity{
                                     .unit = 1, .horizontal = rounded_density(*dpi), .vertical = rounded_density(*dpi)})
                               : std::nullopt;
      return encode_jpeg(width, height, on_white(rgba), 3, jpeg_quality, density);
    }
    case ImageFormat::Tiff: return detail::write_tiff(width, height, on_white(rgba), dpi);
  }
  return base::err(std::string("unknown picture format"));
}

base::Result<base::ByteVec, std::string> encode_jpeg(std::uint32_t width, std::uint32_t height, base::ByteSpan samples,
                                                     unsigned components, int quality,
                                                     std::optional<JfifDensity> density) {
  if (components != 1 && components != 3) return base::err(std::string("JPEG samples have 1 or 3 components"));
  const std::uint64_t needed = std::uint64_t{width} * height * components;
  if (width == 0 || height == 0 || samples.size() != needed) {
    return base::err("the image has " + std::to_string(samples.size()) + " bytes of samples where " +
                     std::to_string(width) + " × " + std::to_string(height) + " needs " + std::to_string(needed));
  }
  auto jpeg = detail::write_jpeg(width, height, components, samples, std::clamp(quality, 1, 100));
  if (jpeg.ok() && density && !set_jfif_density(*jpeg, *density)) {
    return base::err(std::string("the JPEG encoder wrote no JFIF header"));
  }
  return jpeg;
}

}  // namespace vl::imaging
