/*
 * Builds tiny PNG and GIF files byte by byte and checks what the image code makes of them: 8-bit
 * samples with a colour space and optional alpha, or a warning text when an image is refused. The
 * PNG builder computes real checksums and compresses its rows, so a refusal comes from the
 * property under test and not from a broken container. JPEG data is recognised and its header
 * measured, but decode turns it down.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "xfa/image.hpp"

namespace vl::xfa::image {
namespace {

// Writes the high byte first, as PNG wants: 400 becomes 0, 0, 1, 144.
void put32(base::ByteVec& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. That is why start is taken after the length has been written.
void chunk(base::ByteVec& out, const char* type, const base::ByteVec& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

struct PngSpec {
  std::uint32_t width = 2;
  std::uint32_t height = 1;
  std::uint8_t depth = 8;
  std::uint8_t colour_type = 2;
  base::ByteVec palette;
  base::ByteVec transparency;
  // Must hold as many bytes as width, depth and colour type call for. Tests that look at the
  // header or the size limits leave it empty.
  base::ByteVec row;  // one row, repeated
};

base::ByteVec make_png(const PngSpec& s) {
  base::ByteVec out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  base::ByteVec ihdr;
  put32(ihdr, s.width);
  put32(ihdr, s.height);
  ihdr.insert(ihdr.end(), {s.depth, s.colour_type, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  if (!s.palette.empty()) chunk(out, "PLTE", s.palette);
  if (!s.transparency.empty()) chunk(out, "tRNS", s.transparency);
  base::ByteVec raw;
  for (std::uint32_t y = 0; y < s.height; ++y) {
    // PNG rows begin with a filter byte; 0 means the row is stored unfiltered.
    raw.push_back(0);
    raw.insert(raw.end(), s.row.begin(), s.row.end());
  }
  // compress takes the buffer's capacity in size and leaves the packed length there, so the buffer
  // starts at the upper bound and is cut down afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  base::ByteVec packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

// The classic one-pixel GIF: a two-colour table, pixel index 0.
base::ByteVec make_gif(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool transparent, std::uint16_t side = 1) {
  // The side argument is written low byte first into both the width and the height of the screen
  // header. The size in the image block further down is fixed, so a side of 0 makes the header
  // alone unusable.
  base::ByteVec out{'G',
                    'I',
                    'F',
                    '8',
                    '9',
                    'a',
                    static_cast<std::uint8_t>(side),
                    static_cast<std::uint8_t>(side >> 8),
                    static_cast<std::uint8_t>(side),
                    static_cast<std::uint8_t>(side >> 8),
                    0x80,
                    0,
                    0,
                    r,
                    g,
                    b,
                    0,
                    0,
                    0,
                    '!',
                    0xF9,
                    4,
                    static_cast<std::uint8_t>(transparent ? 1 : 0),
                    0,
                    0,
                    0,
                    0,
                    ',',
                    0,
                    0,
                    0,
                    0,
                    1,
                    0,
                    1,
                    0,
                    0,
                    2,
                    2,
                    'D',
                    1,
                    0,
                    ';'};
  return out;
}

struct Expected {
  std::string colour_space;
  std::size_t samples = 0;
  bool alpha = false;
};

// A refusal's warning is returned in the colour_space field, so tests can compare successes and
// refusals through the same type.
Expected shape(const base::ByteVec& bytes) {
  auto decoded = decode(bytes);
  if (const auto* w = std::get_if<std::string>(&decoded)) return Expected{*w, 0, false};
  const DecodedImage& d = std::get<DecodedImage>(decoded);
  return Expected{d.colour_space, d.samples.size(), d.alpha.has_value()};
}

TEST(XfaImage, DecodesToEightBitSamples) {
  struct Case {
    const char* what;
    base::ByteVec bytes;
    // Samples leave alpha out: two RGB pixels give 6 and one RGBA pixel gives 3. Alpha that is 255
    // throughout is dropped. 16-bit grey shrinks to one byte a pixel, so 4 bytes give 2 samples,
    // and a GIF whose visible colour has equal parts becomes grey.
    Expected expected;
  } cases[] = {
      {"RGB", make_png({2, 1, 8, 2, {}, {}, {255, 0, 0, 0, 255, 0}}), {"DeviceRGB", 6, false}},
      {"palette with transparency",
       make_png({2, 1, 8, 3, {255, 0, 0, 0, 0, 255}, {0, 255}, {0, 1}}),
       {"DeviceRGB", 6, true}},
      {"opaque RGBA", make_png({1, 1, 8, 6, {}, {}, {9, 8, 7, 255}}), {"DeviceRGB", 3, false}},
      {"16-bit grey", make_png({2, 1, 16, 0, {}, {}, {1, 2, 3, 4}}), {"DeviceGray", 2, false}},
      {"colourful GIF", make_gif(255, 0, 0, false), {"DeviceRGB", 3, false}},
      {"grey GIF", make_gif(90, 90, 90, false), {"DeviceGray", 1, false}},
      {"GIF with a transparent colour", make_gif(90, 90, 90, true), {"DeviceGray", 1, true}},
  };
  for (const Case& c : cases) {
    const Expected got = shape(c.bytes);
    EXPECT_EQ(got.colour_space, c.expected.colour_space) << c.what;
    EXPECT_EQ(got.samples, c.expected.samples) << c.what;
    EXPECT_EQ(got.alpha, c.expected.alpha) << c.what;
  }
}

TEST(XfaImage, RefusalsGiveTheirWarnings) {
  const std::string decode_prefix = "an image could not be decoded and is left out: ";
  const std::string pixels = "an image has more than 20 million pixels and is left out";
  base::ByteVec cut = make_png({2, 1, 8, 2, {}, {}, {255, 0, 0, 0, 255, 0}});
  // The signature and the header chunk take 8 + 25 = 33 bytes, so 40 keeps a whole header and
  // stops 7 bytes into the next chunk.
  cut.resize(40);
  // The oversized PNGs have no pixel bytes in their rows, so getting the size warning shows that
  // the limits are checked before the pixels are decoded.
  struct Case {
    const char* what;
    base::ByteVec bytes;
    std::string warning;
  } cases[] = {
      {"4473 × 4473", make_png({4473, 4473, 8, 0, {}, {}, {}}), pixels},
      {"65536 × 1", make_png({65536, 1, 8, 0, {}, {}, {}}), pixels},
      {"a GIF of 0 × 0", make_gif(0, 0, 0, false, 0), decode_prefix + "unreadable header"},
      {"JPEG",
       {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       decode_prefix + "not a PNG or GIF"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.bytes).colour_space, c.warning) << c.what;
  // Cut after the header: the decoder's own reason.
  const std::string reason = shape(cut).colour_space;
  EXPECT_TRUE(reason.starts_with(decode_prefix)) << reason;
  // The decoder's wording is not pinned; there just has to be some text after the prefix.
  EXPECT_GT(reason.size(), decode_prefix.size());
  // 4000 × 5000 is exactly 20 million and still allowed, while 4473 × 4473 is 20,007,729. 65536 ×
  // 1 has few pixels but fails on the length of its side.
  EXPECT_TRUE(within_limits(4000, 5000));
  EXPECT_FALSE(within_limits(4473, 4473));
  EXPECT_FALSE(within_limits(65536, 1));
}

TEST(XfaImage, KindsAndHeaderSizes) {
  EXPECT_EQ(sniff(make_gif(0, 0, 0, false)), ImageKind::Gif);
  EXPECT_EQ(sniff(base::ByteVec{0xFF, 0xD8}), ImageKind::Jpeg);
  EXPECT_EQ(sniff(base::ByteVec{0x89, 'P', 'N'}), std::nullopt);
  EXPECT_EQ(header_size(make_png({400, 200, 8, 0, {}, {}, {}})), (Size{400, 200}));
  // A readable header is not enough here: sizes beyond the limits give no intrinsic size.
  EXPECT_EQ(intrinsic_size(make_png({4473, 4473, 8, 0, {}, {}, {}})), std::nullopt);
  // A marker whose length is 0 or 1 moves the scan on by four bytes.
  const base::ByteVec short_marker{0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 0xFF, 0xC0, 0, 17, 8, 0, 7, 0, 9, 1, 0, 0, 0, 0};
  // JPEG frame headers store the height before the width, so 7 followed by 9 reads as 9 wide and 7
  // high.
  EXPECT_EQ(header_size(short_marker), (Size{9, 7}));
}

}  // namespace
}  // namespace vl::xfa::image
