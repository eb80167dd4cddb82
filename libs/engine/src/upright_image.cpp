/*
 * Turns a JPEG whose Exif orientation is not 1 into a new JPEG whose pixels are already in viewing
 * order. One walker over the marker segments serves both lookups, the Exif orientation and the
 * JFIF density. When a turn is needed, the picture is decoded, brought to RGB if it is CMYK,
 * rearranged pixel by pixel and encoded again with the density carried over. An empty result
 * stands both for a picture that needs no turn and for one that could not be handled, so the given
 * bytes remain the picture to use.
 */
#include "engine/upright_image.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

#include "imaging/dct.hpp"

namespace vl::engine::upright_image {

namespace {

// Reads two bytes without a bounds check, so callers must have shown that at + 1 lies inside the
// data. The bytes 01 2C give 300.
std::uint16_t be16(base::ByteSpan d, std::size_t at) { return static_cast<std::uint16_t>(d[at] << 8 | d[at + 1]); }

// Walks the segments from just after FF D8 until the start of scan and
// gives the first payload that `wanted` accepts. Every length is checked
// against the data, so a damaged file ends the walk.
std::optional<base::ByteSpan> find_segment(base::ByteSpan jpeg,
                                           const std::function<bool(std::uint8_t, base::ByteSpan)>& wanted) {
  if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  // Four bytes are the marker pair and the length field, the least that can be read before the
  // length itself is known.
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = jpeg[at + 1];
    // Compressed picture data follows the start of scan, and it has no segment lengths to step
    // over.
    if (marker == 0xDA) return std::nullopt;
    const std::size_t length = be16(jpeg, at + 2);
    // The length counts its own two bytes but not the marker. Below 2, the subtraction for the
    // payload would wrap. With at = 2 and a length of 16, the payload is the 14 bytes from 6 and
    // the next marker is at 20.
    if (length < 2 || at + 2 + length > jpeg.size()) return std::nullopt;
    const base::ByteSpan payload = jpeg.subspan(at + 4, length - 2);
    if (wanted(marker, payload)) return payload;
    at += 2 + length;
  }
  return std::nullopt;
}

bool starts_with(base::ByteSpan data, std::string_view prefix) {
  // The size test has to come first, because std::equal reads as many bytes as the prefix has.
  return data.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), data.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The pixel of the upright picture at (x, y) comes from the stored one at
// the returned position; w and h are the stored size.
struct Source {
  std::uint32_t x, y;
};
// Here x and y run over the upright size, so for 5 to 8 x stays below h and y below w, and no
// subtraction wraps. For a stored picture of 4 by 3 with orientation 6, the upright corner (0, 0)
// comes from the stored (0, 2), the bottom left, and (2, 0) comes from (0, 0).
Source source_of(Orientation o, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  switch (o) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
  }
}

// These four include a quarter turn or a diagonal flip, so stored rows become columns and width
// and height change places.
bool swaps_sides(Orientation o) { return o >= 5 && o <= 8; }

// Expects samples to hold width times height times components values, with the components of a
// pixel side by side.
imaging::SampleImage turned(const imaging::SampleImage& in, Orientation o) {
  imaging::SampleImage out;
  out.components = in.components;
  out.width = swaps_sides(o) ? in.height : in.width;
  out.height = swaps_sides(o) ? in.width : in.height;
  out.samples.resize(in.samples.size());
  const std::size_t n = in.components;
  // The output is filled in row order, so its position just moves on by one pixel; only the source
  // position has to be worked out.
  std::size_t to = 0;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x, to += n) {
      const Source s = source_of(o, x, y, in.width, in.height);
      // Widened before multiplying, so that a large picture does not overflow 32 bits. At width 4
      // with 3 components, the pixel (0, 2) starts at sample 24.
      const std::size_t from = (static_cast<std::size_t>(s.y) * in.width + s.x) * n;
      std::copy_n(in.samples.begin() + static_cast<std::ptrdiff_t>(from), n,
                  out.samples.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return out;
}

}  // namespace

std::optional<imaging::JfifDensity> jfif_density(base::ByteSpan jpeg) {
  const auto app0 = find_segment(jpeg, [](std::uint8_t marker, base::ByteSpan payload) {
    // The explicit length keeps the closing zero byte in the comparison; a view made from the
    // literal alone would stop before it.
    return marker == 0xE0 && starts_with(payload, std::string_view("JFIF\0", 5));
  });
  // The identifier takes five bytes and the version two, which puts the unit at 7 and the two
  // densities at 8 and 10, twelve bytes in all.
  if (!app0 || app0->size() < 12) return std::nullopt;
  const std::uint8_t unit = (*app0)[7];
  // Unit 1 is dots per inch and 2 dots per centimetre. Unit 0 gives only a pixel aspect ratio, so
  // there is no density to carry over.
  if (unit != 1 && unit != 2) return std::nullopt;
  return imaging::JfifDensity{unit, be16(*app0, 8), be16(*app0, 10)};
}

std::optional<Orientation> exif_orientation(base::ByteSpan jpeg) {
  const auto app1 = find_segment(jpeg, [](std::uint8_t marker, base::ByteSpan payload) {
    // Other metadata such as XMP uses the same marker, so the identifier decides and the walk goes
    // on past the rest.
    return marker == 0xE1 && starts_with(payload, std::string_view("Exif\0\0", 6));
  });
  if (!app1) return std::nullopt;
  // Offsets in the TIFF data count from its own header, which follows the six identifier bytes.
  const base::ByteSpan tiff = app1->subspan(6);
  if (tiff.size() < 8) return std::nullopt;
  bool little;
  if (starts_with(tiff, std::string_view("II*\0", 4))) {
    little = true;
  } else if (starts_with(tiff, std::string_view("MM\0*", 4))) {
    little = false;
  } else {
    return std::nullopt;
  }
  // Neither reader checks bounds; each use below is preceded by a size test.
  const auto u16 = [&](std::size_t at) -> std::uint32_t {
    return little ? (tiff[at] | tiff[at + 1] << 8) : (tiff[at] << 8 | tiff[at + 1]);
  };
  const auto u32 = [&](std::size_t at) -> std::uint64_t {
    return little ? (u16(at) | std::uint64_t{u16(at + 2)} << 16) : (std::uint64_t{u16(at)} << 16 | u16(at + 2));
  };
  // Held in 64 bits, so an offset near the 32-bit maximum cannot wrap in the sums that are tested
  // against the size.
  const std::uint64_t ifd = u32(4);
  if (ifd + 2 > tiff.size()) return std::nullopt;
  const std::uint32_t count = std::min(u16(ifd), kMaxExifEntries);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entry = ifd + 2 + std::uint64_t{i} * 12;
    if (entry + 12 > tiff.size()) return std::nullopt;
    // 0x0112 is the TIFF tag for orientation.
    if (u16(entry) != 0x0112) continue;
    // One SHORT, held in the entry's own value field.
    if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return std::nullopt;
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so it
    // is read as 16 bits.
    const std::uint32_t value = u16(entry + 8);
    if (value < 1 || value > 8) return std::nullopt;
    return static_cast<Orientation>(value);
  }
  return std::nullopt;
}

std::optional<base::ByteVec> upright_jpeg(base::ByteSpan bytes) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  const std::optional<Orientation> orientation = exif_orientation(bytes);
  // Orientation 1 is upright already, and encoding it again would only lose quality.
  if (!orientation || *orientation == 1) return std::nullopt;
  imaging::Limits limits;
  limits.max_pixels = kMaxPixels;
  auto decoded = imaging::decode_dct(bytes, imaging::DctParams{}, limits);
  // A decode at reduced scale is refused, as the result would replace the picture with one of
  // fewer pixels.
  if (!decoded.ok() || decoded->scale_denominator != 1) return std::nullopt;
  imaging::SampleImage pixels = decoded->colour == imaging::DctColour::Cmyk
                                    ? cmyk_to_rgb(decoded->image, decoded->adobe_inverted)
                                    : std::move(decoded->image);
  const imaging::SampleImage upright_pixels = turned(pixels, *orientation);
  std::optional<imaging::JfifDensity> density = jfif_density(bytes);
  // The densities follow the sides: 300 across and 150 down become 150 across and 300 down after a
  // quarter turn.
  if (density && swaps_sides(*orientation)) std::swap(density->horizontal, density->vertical);
  // The encoder is given samples and density but no Exif data, so the old orientation is not
  // passed on to be applied a second time.
  auto encoded = imaging::encode_jpeg(upright_pixels.width, upright_pixels.height, upright_pixels.samples,
                                      upright_pixels.components, kJpegQuality, density);
  if (!encoded.ok()) return std::nullopt;
  return std::move(encoded).value();
}

// Each colour is its ink and black taken from white.
imaging::SampleImage cmyk_to_rgb(const imaging::SampleImage& in, bool inverted) {
  imaging::SampleImage out{in.width, in.height, 3, {}};
  out.samples.resize(static_cast<std::size_t>(in.width) * in.height * 3);
  // The bound on i + 3 leaves out an incomplete last pixel.
  for (std::size_t i = 0, o = 0; i + 3 < in.samples.size(); i += 4, o += 3) {
    const auto ink = [&](std::size_t c) -> unsigned { return inverted ? 255u - in.samples[i + c] : in.samples[i + c]; };
    const unsigned k = ink(3);
    for (std::size_t c = 0; c < 3; ++c) {
      // The sum is capped before the subtraction, which would otherwise wrap. Ink 100 with black
      // 50 gives 105; ink 200 with black 100 gives 0.
      out.samples[o + c] = static_cast<std::uint8_t>(255u - std::min(255u, ink(c) + k));
    }
  }
  return out;
}

Upright upright(base::ByteSpan bytes) { return Upright{bytes, upright_jpeg(bytes)}; }

}  // namespace vl::engine::upright_image
