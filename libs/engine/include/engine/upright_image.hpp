// Photographs stored sideways with an EXIF orientation, turned upright
// before they become PDF images (which have no such tag). Only a JPEG whose
// orientation asks for a change is decoded and encoded again, keeping its
// JFIF density; everything else passes through untouched. Never fails.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "imaging/encode_image.hpp"
#include "imaging/sample_image.hpp"

namespace vl::engine::upright_image {

// The largest width × height decoded (64 Mi pixels).
inline constexpr std::uint64_t kMaxPixels = 67'108'864;
inline constexpr std::uint8_t kJpegQuality = 92;
// An EXIF directory's entries read before the walk gives up.
inline constexpr std::uint32_t kMaxExifEntries = 1000;

// EXIF orientation values 1..8: 1 no change, 2 flip horizontally, 3 turn
// 180°, 4 flip vertically, 5 turn 90° and flip horizontally, 6 turn 90°
// clockwise, 7 turn 270° and flip horizontally, 8 turn 270°.
using Orientation = std::uint8_t;

// The bytes to place: the input itself, or the turned picture.
struct Upright {
  base::ByteSpan input;
  std::optional<base::ByteVec> rewritten;
  base::ByteSpan bytes() const { return rewritten ? base::ByteSpan(*rewritten) : input; }
};

Upright upright(base::ByteSpan bytes);

// CMYK as a JPEG decoder hands it over (inverted by Adobe's convention when
// `inverted`) to RGB.
imaging::SampleImage cmyk_to_rgb(const imaging::SampleImage& in, bool inverted);

// A new upright JPEG, or nothing when none is wanted or possible.
std::optional<base::ByteVec> upright_jpeg(base::ByteSpan bytes);

// The JFIF density (unit 1 or 2 only), read before the start of scan.
std::optional<imaging::JfifDensity> jfif_density(base::ByteSpan jpeg);

// The orientation tag of the first EXIF segment before the start of scan.
std::optional<Orientation> exif_orientation(base::ByteSpan jpeg);

}  // namespace vl::engine::upright_image
