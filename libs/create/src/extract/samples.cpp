/*
 * Brings stored image data to 8-bit RGB. Raw streams pass through decode_samples_data and
 * unpack_samples, which leave one byte per component, not yet scaled; JPEG data passes through
 * decode_jpeg_samples, which gives full-range Gray or RGB. to_rgb then finishes either kind by
 * scaling, converting CMYK and looking up palette entries. The decoding limit and the length check
 * both count rows with row_bytes, so they agree on the padding.
 */
#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "imaging/dct.hpp"
#include "pixels.hpp"

namespace vl::create::extract {

namespace {

// Some writers leave a line end or padding after the samples.
constexpr std::uint64_t kTrailingSlack = 65536;

}  // namespace

// Each row is padded to a whole byte: 10 one-bit gray pixels give (10 + 7) / 8 = 2 bytes. Starting
// from a 64-bit width keeps the product from wrapping at 32 bits.
std::uint64_t row_bytes(std::uint32_t width, std::uint32_t components, std::uint32_t bpc) {
  return (std::uint64_t{width} * components * bpc + 7) / 8;
}

base::Result<base::ByteVec, std::string> decode_samples_data(const cos::Stream& stream, std::uint64_t row,
                                                             std::uint32_t height) {
  auto decoded = stream.decoded_content_strict(row * height + kTrailingSlack);
  if (!decoded.ok()) return base::err(decoded.error().fmt());
  return std::move(decoded).value();
}

std::optional<base::ByteVec> unpack_samples(base::ByteSpan data, std::uint32_t width, std::uint32_t height,
                                            std::uint32_t components, std::uint32_t bpc) {
  const std::uint64_t row = row_bytes(width, components, bpc);
  // Counts the whole rows present: 9 bytes at 2 per row make 4, too few for a height of 5. Surplus
  // bytes are ignored, and the max avoids dividing by a zero row.
  if (data.size() / std::max<std::uint64_t>(row, 1) < height) return std::nullopt;
  const std::size_t per_row = std::size_t{width} * components;
  base::ByteVec out(per_row * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = data.data() + row * y;
    std::uint8_t* o = out.data() + per_row * y;
    if (bpc == 8) {
      std::copy(in, in + per_row, o);
    } else if (bpc == 16) {
      // Samples are stored high byte first and just that byte is kept, so 16-bit data counts as
      // 8-bit from here on. colour_key_alpha shifts its bounds to match.
      for (std::size_t i = 0; i < per_row; ++i) o[i] = in[i * 2];
    } else {
      const std::uint32_t per_byte = 8 / bpc;
      const std::uint32_t mask = (1u << bpc) - 1;
      for (std::size_t i = 0; i < per_row; ++i) {
        // The first sample sits in the highest bits. With 2 bits, sample 1 has shift 8 - 2 × 2 =
        // 4, so 0xB4 gives 3. The value stays unscaled because palette indices and colour keys
        // need it raw.
        std::uint32_t shift = 8 - ((i % per_byte) + 1) * bpc;
        o[i] = static_cast<std::uint8_t>((in[i / per_byte] >> shift) & mask);
      }
    }
  }
  return out;
}

std::optional<std::pair<base::ByteVec, ImageColour>> decode_jpeg_samples(base::ByteSpan data, const ImageColour& colour,
                                                                         std::uint32_t width, std::uint32_t height) {
  if (colour.kind == ImageColour::Kind::Indexed) return std::nullopt;
  auto decoded = imaging::decode_dct(data, imaging::DctParams{});
  if (!decoded.ok()) return std::nullopt;
  const imaging::SampleImage& image = decoded->image;
  // The caller's alpha is already built for the dictionary's size, so a JPEG of another size can't
  // be paired with it.
  if (image.width != width || image.height != height) return std::nullopt;
  const std::size_t pixels = std::size_t{width} * height;
  const std::uint32_t c = image.components;
  const auto& s = image.samples;
  if (colour.kind == ImageColour::Kind::Gray) {
    // The luma weights add up to 1000 and the 500 rounds to nearest: pure red gives (255 × 299 +
    // 500) / 1000 = 76.
    base::ByteVec gray(pixels);
    // Luma of colour data; the first component of anything else.
    for (std::size_t i = 0; i < pixels; ++i)
      gray[i] = c == 3
                    ? static_cast<std::uint8_t>((s[i * 3] * 299 + s[i * 3 + 1] * 587 + s[i * 3 + 2] * 114 + 500) / 1000)
                    : s[i * c];
    return std::pair{std::move(gray), ImageColour{ImageColour::Kind::Gray, ImageColour::Kind::Gray, {}}};
  }
  base::ByteVec rgb(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* o = rgb.data() + i * 3;
    const std::uint8_t* p = s.data() + i * c;
    if (c == 1) {
      o[0] = o[1] = o[2] = p[0];
    } else if (c == 3) {
      std::copy(p, p + 3, o);
    } else {
      // Inverted data stores 255 for no ink, while cmyk_to_rgb takes 255 as full ink.
      auto inv = [&](std::uint8_t v) { return decoded->adobe_inverted ? static_cast<std::uint8_t>(255 - v) : v; };
      auto px = cmyk_to_rgb(inv(p[0]), inv(p[1]), inv(p[2]), inv(p[3]));
      std::copy(px.begin(), px.end(), o);
    }
  }
  return std::pair{std::move(rgb), ImageColour{ImageColour::Kind::Rgb, ImageColour::Kind::Gray, {}}};
}

// The order of the first pair decides: [1 0] is inverted, [0 1] isn't. A missing or empty array,
// or a first entry that isn't a number, counts as not inverted.
bool decode_inverted(const cos::Document& doc, const cos::Object* decode) {
  if (!decode) return false;
  auto array = cos::array(doc, cos::Resolved<cos::Object>(*decode));
  if (!array || array->empty()) return false;
  auto first = (*array)[0].as_f64();
  if (!first) return false;
  std::optional<double> second = array->size() > 1 ? (*array)[1].as_f64() : std::nullopt;
  return !second || *first > *second;
}

// Scales a sample from 0..max to 0..255; max must not be 0. A 4-bit 7 gives 7 × 255 / 15 = 119, or
// 136 when flipped. An index past count reads as 0.
std::uint8_t sample_to_byte(const std::uint8_t* samples, std::uint32_t count, std::uint32_t index, std::uint32_t max,
                            bool flip) {
  std::uint32_t s = index < count ? samples[index] : 0;
  auto v = static_cast<std::uint8_t>(s * 255 / max);
  return flip ? static_cast<std::uint8_t>(255 - v) : v;
}

// Each channel is what its ink leaves, darkened by black: c = 100 and k = 55 give 155 × 200 / 255
// = 121, rounded down.
std::array<std::uint8_t, 3> cmyk_to_rgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  auto ch = [k](std::uint32_t v) { return static_cast<std::uint8_t>((255 - v) * (255u - k) / 255); };
  return {ch(c), ch(m), ch(y)};
}

base::ByteVec to_rgb(const base::ByteVec& samples, const ImageColour& colour, std::uint32_t bpc, bool flip,
                     std::size_t pixels) {
  using Kind = ImageColour::Kind;
  const std::uint32_t n = colour.components();
  // Capped at 8 bits because unpack_samples has already cut 16-bit samples to one byte: 4 bits
  // give 15, 16 bits give 255.
  const std::uint32_t max = (1u << std::min<std::uint32_t>(bpc, 8)) - 1;
  base::ByteVec out(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = samples.data() + i * n;
    std::uint8_t* o = out.data() + i * 3;
    switch (colour.kind) {
      case Kind::Gray: o[0] = o[1] = o[2] = sample_to_byte(p, n, 0, max, flip); break;
      case Kind::Rgb:
        for (std::uint32_t c = 0; c < 3; ++c) o[c] = sample_to_byte(p, n, c, max, flip);
        break;
      case Kind::Cmyk: {
        auto px = cmyk_to_rgb(sample_to_byte(p, n, 0, max, flip), sample_to_byte(p, n, 1, max, flip),
                              sample_to_byte(p, n, 2, max, flip), sample_to_byte(p, n, 3, max, flip));
        std::copy(px.begin(), px.end(), o);
        break;
      }
      case Kind::Indexed: {
        const std::size_t b = ImageColour::components_of(colour.base);
        // The sample is a raw index, not a brightness: index 5 over an RGB base starts at byte 15.
        const std::size_t at = std::size_t{p[0]} * b;
        std::uint8_t e[4] = {0, 0, 0, 0};
        // An entry that runs past the table stays all zero: black for Gray and RGB, white for
        // CMYK, where zero means no ink.
        if (at + b <= colour.lookup.size()) std::copy_n(colour.lookup.data() + at, b, e);
        if (colour.base == Kind::Gray) {
          o[0] = o[1] = o[2] = e[0];
        } else if (colour.base == Kind::Cmyk) {
          auto px = cmyk_to_rgb(e[0], e[1], e[2], e[3]);
          std::copy(px.begin(), px.end(), o);
        } else {
          std::copy_n(e, 3, o);
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace vl::create::extract
