// JPX decoding of data made by OpenJPEG's encoder: the colour spaces and
// component layouts PDF files carry, the alpha channel, reduced
// resolution, cut-off and hostile data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/jpx.hpp"
#include "refusals.hpp"
#include "testkit/corpus.hpp"
#include "testkit/jpx_samples.hpp"

namespace vl::imaging {
namespace {

using testkit::JpxComponent;
using testkit::JpxSpec;

int largest_difference(const base::ByteVec& samples, std::uint32_t components, const std::vector<int>& colour) {
  int largest = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i] - colour[i % components]));
  return largest;
}

const base::ByteVec kProfile = base::to_vec("not really a profile, but bytes to carry");

TEST(Jpx, ColourSpacesAndComponentLayouts) {
  const JpxComponent u8{};
  const JpxComponent chroma{.dx = 2, .dy = 2};
  struct Case {
    const char* what;
    JpxSpec spec;
    base::ByteVec colour_box;  // replaces the encoder's, when not empty
    std::vector<int> values;   // per component, as stored
    JpxParams params;
    JpxColour colour;
    std::vector<int> expected;  // per output component
  };
  const Case cases[] = {
      // Grey.
      {"grey", {.components = {u8}, .colour = OPJ_CLRSPC_GRAY}, {}, {77}, {}, JpxColour::Gray, {77}},
      // sRGB.
      {"sRGB", {}, {}, {200, 40, 90}, {}, JpxColour::Srgb, {200, 40, 90}},
      // sYCC with 2 × 2 sub-sampled chroma: widened and converted to RGB
      // (Y 100, Cb 150, Cr 90 is RGB 47, 120, 139).
      {"sYCC",
       {.components = {u8, chroma, chroma}, .colour = OPJ_CLRSPC_SYCC},
       {},
       {100, 150, 90},
       {},
       JpxColour::Srgb,
       {47, 120, 139}},
      // CMYK (enumerated colour space 12).
      {"CMYK",
       {.components = {u8, u8, u8, u8}, .colour = OPJ_CLRSPC_UNSPECIFIED},
       testkit::enumerated_colour(12),
       {10, 200, 30, 240},
       {},
       JpxColour::Cmyk,
       {10, 200, 30, 240}},
      // An embedded ICC profile comes back as bytes.
      {"ICC", {}, testkit::icc_colour(kProfile), {1, 2, 3}, {}, JpxColour::Icc, {1, 2, 3}},
      // A bare codestream declares no colour space.
      {"codestream", {.components = {u8}, .jp2 = false}, {}, {33}, {}, JpxColour::Unspecified, {33}},
      // 12 bits scaled to 8: 2048 of 4095 is 128.
      {"12-bit",
       {.components = {{.precision = 12}}, .colour = OPJ_CLRSPC_GRAY},
       {},
       {2048},
       {},
       JpxColour::Gray,
       {128}},
      // 4 bits stretched to 0..255: 5 of 15 is 85.
      {"4-bit", {.components = {{.precision = 4}}, .colour = OPJ_CLRSPC_GRAY}, {}, {5}, {}, JpxColour::Gray, {85}},
      // 4 bits kept as they are for an Indexed colour space, whose lookup
      // gives the colours: the JP2 file's colour boxes are not read.
      {"4-bit indexed",
       {.components = {{.precision = 4}}, .colour = OPJ_CLRSPC_GRAY},
       {},
       {5},
       {.indexed = true},
       JpxColour::Unspecified,
       {5}},
      // Indices ignore the hint: a lower resolution would average them.
      {"4-bit indexed drawn small",
       {.components = {{.precision = 4}}, .colour = OPJ_CLRSPC_GRAY},
       {},
       {5},
       {.hint = {8, 6}, .indexed = true},
       JpxColour::Unspecified,
       {5}},
      // Signed 8-bit values are centred: -28 is 100.
      {"signed",
       {.components = {{.is_signed = true}}, .colour = OPJ_CLRSPC_GRAY},
       {},
       {-28},
       {},
       JpxColour::Gray,
       {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = testkit::make_jpx(c.spec, [&](int comp, std::uint32_t, std::uint32_t) { return c.values[comp]; });
    ASSERT_FALSE(data.empty());
    if (!c.colour_box.empty()) data = testkit::with_colour_box(data, c.colour_box);
    const auto decoded = decode_jpx(data, c.params);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const JpxImage& d = decoded.value();
    EXPECT_EQ(d.colour, c.colour);
    EXPECT_EQ(d.image.width, c.spec.width);
    EXPECT_EQ(d.image.height, c.spec.height);
    EXPECT_EQ(d.image.components, c.expected.size());
    EXPECT_EQ(d.bits, c.spec.components[0].precision);
    EXPECT_LE(largest_difference(d.image.samples, d.image.components, c.expected), 1);
    EXPECT_FALSE(d.alpha);
    if (c.colour == JpxColour::Icc) {
      EXPECT_EQ(d.icc_profile, kProfile);
    }
    EXPECT_TRUE(d.warnings.empty());
  }
}

// A JP2 palette (pclr and cmap boxes) gives the colours of a file read on
// its own; under an /Indexed space the samples stay indices.
TEST(Jpx, PaletteAppliesUnlessIndexed) {
  const std::vector<std::array<std::uint8_t, 3>> palette = {{10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {1, 2, 3}};
  struct Case {
    const char* what;
    std::uint32_t bits;
    bool indexed;
    JpxColour colour;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"2-bit through the palette", 2, false, JpxColour::Srgb, {0, 255, 0}},
      {"8-bit through the palette", 8, false, JpxColour::Srgb, {0, 255, 0}},
      {"2-bit indexed", 2, true, JpxColour::Unspecified, {2}},
      {"8-bit indexed", 8, true, JpxColour::Unspecified, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JpxSpec spec{.components = {{.precision = c.bits}}, .colour = OPJ_CLRSPC_GRAY};
    const auto data = testkit::with_colour_box(
        testkit::with_palette(testkit::make_jpx(spec, [](int, std::uint32_t, std::uint32_t) { return 2; }), palette),
        testkit::enumerated_colour(16));
    const auto decoded = decode_jpx(data, {.indexed = c.indexed});
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded->colour, c.colour);
    EXPECT_EQ(decoded->image.components, c.expected.size());
    EXPECT_EQ(largest_difference(decoded->image.samples, decoded->image.components, c.expected), 0);
  }
}

TEST(Jpx, AlphaChannelComesApart) {
  // RGB plus opacity, the layout of /SMaskInData images.
  const JpxSpec spec{.components = {{}, {}, {}, {.alpha = true}}};
  const auto data = testkit::make_jpx(spec, [](int comp, std::uint32_t x, std::uint32_t) {
    return comp == 3 ? static_cast<int>(x * 8) : 50 * (comp + 1);
  });
  const auto decoded = decode_jpx(data, {});
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  const JpxImage& d = decoded.value();
  EXPECT_EQ(d.image.components, 3u);
  EXPECT_LE(largest_difference(d.image.samples, 3, {50, 100, 150}), 0);
  ASSERT_TRUE(d.alpha);
  ASSERT_EQ(d.alpha->size(), std::size_t{spec.width} * spec.height);
  for (std::uint32_t x = 0; x < spec.width; ++x) EXPECT_EQ((*d.alpha)[5 * spec.width + x], x * 8);
}

TEST(Jpx, ReducedResolutionCoversTheHint) {
  struct Case {
    DecodeHint hint;
    std::uint32_t reduction, width, height;
  };
  const Case cases[] = {
      {{0, 0}, 0, 256, 200},      // no hint: full resolution
      {{128, 100}, 1, 128, 100},  // half
      {{100, 60}, 1, 128, 100},   // a quarter (64 wide) would not cover 100
      {{30, 20}, 3, 32, 25},      // an eighth
      {{1, 1}, 3, 32, 25},        // no further than the data's 4 levels allow
  };
  const JpxSpec spec{.width = 256, .height = 200, .components = {{}}, .colour = OPJ_CLRSPC_GRAY, .resolutions = 4};
  const auto data = testkit::make_jpx(spec, [](int, std::uint32_t x, std::uint32_t) { return static_cast<int>(x); });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hint.width) + "x" + std::to_string(c.hint.height));
    JpxParams params;
    params.hint = c.hint;
    const auto decoded = decode_jpx(data, params);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const JpxImage& d = decoded.value();
    EXPECT_EQ(d.reduction, c.reduction);
    EXPECT_EQ(d.image.width, c.width);
    EXPECT_EQ(d.image.height, c.height);
    EXPECT_EQ(d.full_width, 256u);
    // The horizontal ramp survives: the middle pixel holds the middle value.
    EXPECT_NEAR(d.image.samples[d.image.width / 2], 128, 2u << c.reduction);
  }
}

TEST(Jpx, CutOffCodestreamDecodesPartially) {
  const JpxSpec spec{.width = 128, .height = 128, .resolutions = 6};
  const auto data = testkit::make_jpx(spec, [](int comp, std::uint32_t x, std::uint32_t y) {
    return static_cast<int>((x * 3 + y * 5 + comp * 40) % 256);
  });
  const base::ByteVec cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() * 7 / 10));
  const auto decoded = decode_jpx(cut, {});
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded.value().image.width, 128u);
  EXPECT_FALSE(decoded.value().warnings.empty());
}

// A tile-part length (Psot) past the end of the data is cut to the data,
// since OpenJPEG would otherwise grow its buffer by the declared length:
// here 4 GB, in a codestream and in a JP2 file.
TEST(Jpx, TilePartLongerThanTheDataEndsWithIt) {
  // In a codestream and in a JP2 file; and behind a segment of a marker
  // OpenJPEG does not know whose length runs past the end, which OpenJPEG
  // steps over to the tile-part (a fuzzer's find: it asked for 4 GB).
  const struct {
    bool jp2;
    bool unknown_segment_before;
  } rows[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.jp2 ? "JP2" : "codestream") + (row.unknown_segment_before ? ", unknown segment" : ""));
    auto data =
        testkit::make_jpx({.width = 32, .height = 32, .jp2 = row.jp2},
                          [](int comp, std::uint32_t x, std::uint32_t) { return static_cast<int>(x * 8 + comp); });
    const std::string_view text = base::as_chars(data);
    std::size_t sot = text.find("\xFF\x90\x00\x0A");
    ASSERT_NE(sot, std::string_view::npos);
    if (row.unknown_segment_before) {
      const std::uint8_t unknown[] = {0xFF, 0xF6, 0xFF, 0xFF};
      data.insert(data.begin() + static_cast<std::ptrdiff_t>(sot), std::begin(unknown), std::end(unknown));
      sot += std::size(unknown);
    }
    const std::uint8_t huge[] = {0xF6, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(huge), std::end(huge), data.begin() + static_cast<std::ptrdiff_t>(sot + 6));
    const auto decoded = decode_jpx(data, {});
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded.value().image.width, 32u);
    EXPECT_EQ(decoded.value().image.samples[8 * 3], 64);  // the ramp survives
    EXPECT_NE(std::find(decoded.value().warnings.begin(), decoded.value().warnings.end(),
                        "JPX: a tile-part runs past the end of the data"),
              decoded.value().warnings.end());
  }
}

TEST(Jpx, UnreadableOrHostileDataFails) {
  // A codestream whose size (SIZ) says 60000 × 60000: over the pixel budget
  // before anything is decoded.
  auto huge = testkit::make_jpx({.components = {{}}, .colour = OPJ_CLRSPC_GRAY, .jp2 = false},
                                [](int, std::uint32_t, std::uint32_t) { return 0; });
  // SOC (2 bytes), then SIZ: marker, length, Rsiz, then Xsiz and Ysiz.
  const std::uint8_t side[] = {0x00, 0x00, 0xEA, 0x60};
  std::copy(std::begin(side), std::end(side), huge.begin() + 8);
  std::copy(std::begin(side), std::end(side), huge.begin() + 12);
  // 255 × 255 tiles of 4 × 4 pixels, in a codestream and in a JP2 file:
  // OpenJPEG would set up 65,025 tiles (over half a gigabyte) while
  // reading the header.
  const auto many_tiles = [](base::ByteVec data, std::size_t siz) {
    const std::uint8_t side[] = {0x00, 0x00, 0x03, 0xFC};  // 1020
    const std::uint8_t tile[] = {0x00, 0x00, 0x00, 0x04};
    std::copy(std::begin(side), std::end(side), data.begin() + static_cast<std::ptrdiff_t>(siz + 6));
    std::copy(std::begin(side), std::end(side), data.begin() + static_cast<std::ptrdiff_t>(siz + 10));
    std::copy(std::begin(tile), std::end(tile), data.begin() + static_cast<std::ptrdiff_t>(siz + 22));
    std::copy(std::begin(tile), std::end(tile), data.begin() + static_cast<std::ptrdiff_t>(siz + 26));
    return data;
  };
  const auto grey = [](bool jp2) {
    return testkit::make_jpx({.components = {{}}, .colour = OPJ_CLRSPC_GRAY, .jp2 = jp2},
                             [](int, std::uint32_t, std::uint32_t) { return 0; });
  };
  const base::ByteVec jp2 = grey(true);
  const std::string_view jp2_text = base::as_chars(jp2);
  // The codestream follows the "jp2c" box type; its SIZ marker follows SOC.
  const std::size_t codestream = jp2_text.find("jp2c") + 4;
  Limits few_components;
  few_components.max_components = 2;
  // Found by the image decoding fuzz target: a packet header with an
  // impossible bit count, for which OpenJPEG asks for a 3 GB block it
  // never touches before failing. The input keeps the target's three
  // leading bytes.
  const auto packet = testkit::read_file(std::filesystem::path(VL_SOURCE_DIR) /
                                         "libs/imaging/fuzz/seeds/image_decode/jpx_huge_packet_request");
  fixtures::expect_refusals(
      {
          {"no data", {}, {}, ImageError::Kind::Corrupt},
          {"not JPEG 2000", base::to_vec("\x89PNG\r\n\x1a\n and so on"), {}, ImageError::Kind::Corrupt},
          {"only the signature", base::ByteVec{0xFF, 0x4F, 0xFF, 0x51}, {}, ImageError::Kind::Corrupt},
          {"60000 x 60000", huge, {}, ImageError::Kind::OverLimit},
          {"65025 tiles in a codestream", many_tiles(grey(false), 2), {}, ImageError::Kind::OverLimit},
          {"65025 tiles in a JP2 file", many_tiles(jp2, codestream + 2), {}, ImageError::Kind::OverLimit},
          {"impossible packet header",
           base::ByteVec(packet.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(packet.size())),
                         packet.end()),
           {},
           ImageError::Kind::Corrupt},
          {"three components of at most two",
           testkit::make_jpx({}, [](int, std::uint32_t, std::uint32_t) { return 0; }), few_components,
           ImageError::Kind::OverLimit},
      },
      [](const base::ByteVec& data, const Limits& limits) { return decode_jpx(data, {}, limits); });
}

}  // namespace
}  // namespace vl::imaging
