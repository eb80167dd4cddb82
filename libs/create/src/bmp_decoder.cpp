// BMP files (Windows and OS/2 headers): palette images of 1, 4 and 8 bits
// (RLE4 and RLE8 too), 16- and 32-bit pixels with or without bit fields, and
// 24-bit pixels, as RGBA rows from the top.
#include <array>
#include <bit>
#include <cstring>

#include "create/limits.hpp"
#include "readers.hpp"

namespace vl::create::detail {

namespace {

// Turns a BMP file in memory into RGBA pixels. read_header brings the old 12-byte header and the
// longer ones into one Header; decode_bmp then checks size, depth and compression, loads the
// palette and finds the pixels through the offset at byte 10. Run-length data has a loop of its
// own that returns early, while plain rows go through the palette, a 24-bit copy or four Field
// objects. u16 and u32 check no bounds, so the length has to be checked before they are called.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t u16(base::ByteSpan b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(base::ByteSpan b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// One channel of a bit-field pixel scaled to 8 bits.
struct Field {
  // For the mask 0x07E0 shift is 5 and max is 63, so a stored 31 becomes 31 * 255 / 63 = 125.
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Field(std::uint32_t m) : mask(m) {
    // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint8_t get(std::uint32_t pixel) const {
    if (!mask) return 0;
    // The product is 64-bit because a wide mask can give a value that overflows 32 bits when
    // multiplied by 255.
    return static_cast<std::uint8_t>(std::uint64_t{(pixel & mask) >> shift} * 255 / max);
  }
};

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool top_down = false;
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colours_used = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::size_t palette_at = 0;
  std::size_t palette_entry = 4;
};

base::Result<Header, std::string> read_header(base::ByteSpan b) {
  auto fail = [](const char* text) { return base::err(std::string(text)); };
  if (b.size() < 18) return fail("the BMP header is cut off");
  const std::uint32_t size = u32(b, 14);
  Header h;
  // This header has unsigned 16-bit sizes and no compression field, so the defaults stand. Its
  // palette starts at 14 + 12 = 26 with three bytes an entry.
  if (size == 12) {
    if (b.size() < 26) return fail("the BMP header is cut off");
    h.width = u16(b, 18);
    h.height = u16(b, 20);
    h.bits = u16(b, 24);
    h.palette_at = 26;
    h.palette_entry = 3;
    return h;
  }
  if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124) return fail("unknown BMP header size");
  if (b.size() < 14 + std::size_t{size}) return fail("the BMP header is cut off");
  auto width = static_cast<std::int32_t>(u32(b, 18));
  auto height = static_cast<std::int32_t>(u32(b, 22));
  // A negative height means rows stored from the top: -480 gives 480 rows and top_down. INT32_MIN
  // is refused because its negation does not fit.
  if (width <= 0 || height == 0 || height == INT32_MIN) return fail("the BMP image has no size");
  h.width = static_cast<std::uint32_t>(width);
  h.top_down = height < 0;
  h.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
  h.bits = u16(b, 28);
  h.compression = u32(b, 30);
  h.colours_used = u32(b, 46);
  h.palette_at = 14 + size;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    std::size_t count = h.compression == kAlphaBitFields ? 4 : 3;
    if (size >= 56) count = 4;
    // The masks start at byte 54 either way: right after a 40-byte header, or inside a longer one.
    // Only in the first case do they push the palette back, three masks moving it from 54 to 66.
    std::size_t at = 54;
    if (size == 40) {
      // The masks follow a plain info header.
      if (b.size() < at + count * 4) return fail("the BMP header is cut off");
      h.palette_at += count * 4;
    }
    for (std::size_t i = 0; i < count; ++i) h.masks[i] = u32(b, at + i * 4);
  }
  return h;
}

}  // namespace

base::Result<Rgba, std::string> decode_bmp(base::ByteSpan b) {
  auto fail = [](const char* text) { return base::err(std::string(text)); };
  VL_TRY(Header h, read_header(b));
  if (h.width == 0 || h.height == 0) return fail("the BMP image has no size");
  // Dividing avoids an overflowing product. A width of 20,000 allows 5,000 rows.
  if (h.height > kMaxImagePixels / h.width) return fail("image too large");
  const bool palette = h.bits == 1 || h.bits == 4 || h.bits == 8;
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
  if (!palette && h.bits != 16 && h.bits != 24 && h.bits != 32) return fail("unsupported BMP bit depth");
  if ((h.compression == kRle8 && h.bits != 8) || (h.compression == kRle4 && h.bits != 4) ||
      (fields && h.bits != 16 && h.bits != 32) || (!rle && !fields && h.compression != kRgb))
    return fail("unsupported BMP compression");

  std::vector<std::array<std::uint8_t, 3>> colours;
  if (palette) {
    // A count of zero, or one too large for the depth, means the full table: 16 colours at 4 bits.
    std::size_t count = h.colours_used && h.colours_used <= (1u << h.bits) ? h.colours_used : (1u << h.bits);
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = h.palette_at + i * h.palette_entry;
      // A palette that is cut off keeps the entries it has.
      if (at + 3 > b.size()) break;
      colours.push_back({b[at + 2], b[at + 1], b[at]});
    }
  }
  const std::size_t offset = b.size() >= 14 ? u32(b, 10) : 0;
  if (offset >= b.size()) return fail("the BMP image data is missing");
  base::ByteSpan data = b.subspan(offset);

  Rgba out{h.width, h.height, base::ByteVec(std::size_t{h.width} * h.height * 4, 0)};
  // Every pixel starts as opaque black, which is what remains where run-length data skips pixels
  // or an index has no colour.
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  auto pixel = [&](std::uint32_t x, std::uint32_t stored_row) {
    std::uint32_t y = h.top_down ? stored_row : h.height - 1 - stored_row;
    return out.pixels.data() + (std::size_t{y} * h.width + x) * 4;
  };
  auto put_index = [&](std::uint32_t x, std::uint32_t row, std::uint32_t index) {
    std::uint8_t* p = pixel(x, row);
    if (index < colours.size()) std::memcpy(p, colours[index].data(), 3);
  };

  if (rle) {
    std::size_t pos = 0;
    std::uint32_t x = 0, row = 0;
    const bool four = h.compression == kRle4;
    // Data that ends between codes is no error: the rows decoded so far are returned.
    while (pos + 1 < data.size() && row < h.height) {
      std::uint8_t count = data[pos], value = data[pos + 1];
      pos += 2;
      if (count > 0) {
        // In RLE4 the two halves of the byte alternate: count 5 with 0x1A gives 1, 10, 1, 10, 1.
        for (std::uint32_t i = 0; i < count && x < h.width; ++i, ++x)
          put_index(x, row, four ? (i % 2 ? value & 15 : value >> 4) : value);
      } else if (value == 0) {
        x = 0, ++row;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (pos + 1 >= data.size()) break;
        x += data[pos], row += data[pos + 1];
        pos += 2;
      } else {
        // A literal run is padded to an even length: 5 pixels in RLE4 take 3 bytes, and pos moves
        // by 4.
        std::size_t bytes = four ? (value + 1) / 2 : value;
        if (pos + bytes > data.size()) return fail("the BMP image data ends early");
        for (std::uint32_t i = 0; i < value; ++i, ++x) {
          std::uint8_t byte = data[pos + (four ? i / 2 : i)];
          if (x < h.width) put_index(x, row, four ? (i % 2 ? byte & 15 : byte >> 4) : byte);
        }
        pos += (bytes + 1) & ~std::size_t{1};
      }
    }
    return out;
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
  const std::size_t stride = ((std::size_t{h.width} * h.bits + 31) / 32) * 4;
  if (data.size() / stride < h.height) return fail("the BMP image data ends early");
  std::uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  // Without bit fields, 16-bit pixels have 5 bits a channel and 32-bit ones 8; the spare bits are
  // not taken as alpha.
  if (!fields && h.bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
  if (!fields && h.bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;
  const Field red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (std::uint32_t row = 0; row < h.height; ++row) {
    const std::uint8_t* line = data.data() + row * stride;
    for (std::uint32_t x = 0; x < h.width; ++x) {
      if (palette) {
        std::size_t bit = std::size_t{x} * h.bits;
        // The leftmost pixel is in the highest bits. At 4 bits, x = 3 starts at bit 12, so it is
        // the low half of byte 1.
        std::uint32_t index = (line[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        put_index(x, row, index);
        continue;
      }
      std::uint8_t* p = pixel(x, row);
      if (h.bits == 24) {
        const std::uint8_t* s = line + x * 3;
        p[0] = s[2], p[1] = s[1], p[2] = s[0];
        continue;
      }
      std::uint32_t v = h.bits == 16 ? u16(data, row * stride + x * 2) : u32(data, row * stride + x * 4);
      p[0] = red.get(v), p[1] = green.get(v), p[2] = blue.get(v);
      // Field::get gives 0 for an empty mask, so without this test images that have no alpha would
      // come out fully transparent.
      if (alpha.mask) p[3] = alpha.get(v);
    }
  }
  return out;
}

}  // namespace vl::create::detail
