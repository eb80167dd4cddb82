#include "imaging/encode_image.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "imaging/straight_png.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::imaging {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A w × h picture of one premultiplied pixel.
base::ByteVec filled(std::uint32_t w, std::uint32_t h, Pixel p) {
  base::ByteVec out;
  for (std::uint32_t i = 0; i < w * h; ++i) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The first pixel of a PNG file, decoded by libpng as RGBA.
Pixel png_first_pixel(const base::ByteVec& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  return {pixels[0], pixels[1], pixels[2], pixels[3]};
}

// Every pixel of a PNG file, decoded by libpng as RGBA.
base::ByteVec png_pixels(const base::ByteVec& file, std::uint32_t& width, std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
  image.format = PNG_FORMAT_RGBA;
  width = image.width;
  height = image.height;
  base::ByteVec pixels(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  return pixels;
}

// The first pixel of a JPEG file, decoded by TurboJPEG as RGB.
std::array<int, 3> jpeg_first_pixel(const base::ByteVec& file) {
  tjhandle d = tjInitDecompress();
  int w = 0, h = 0, sub = 0, space = 0;
  EXPECT_EQ(tjDecompressHeader3(d, file.data(), file.size(), &w, &h, &sub, &space), 0);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w * h * 3));
  EXPECT_EQ(tjDecompress2(d, file.data(), file.size(), rgb.data(), w, 0, h, TJPF_RGB, 0), 0);
  tjDestroy(d);
  return {rgb[0], rgb[1], rgb[2]};
}

// The first pixel of a TIFF file, read back by libtiff from disk.
std::array<int, 3> tiff_first_pixel(const base::ByteVec& file, std::uint32_t& width) {
  const testkit::ScratchDir folder;
  const std::string name = (folder / "page.tif").string();
  testkit::write_file(name, file);
  TIFF* tiff = TIFFOpen(name.c_str(), "r");
  std::array<int, 3> out{-1, -1, -1};
  if (tiff != nullptr) {
    std::uint16_t bits = 0, samples = 0, photometric = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    std::vector<std::uint8_t> line(TIFFScanlineSize(tiff));
    TIFFReadScanline(tiff, line.data(), 0, 0);
    if (bits == 1 && samples == 1 && photometric == PHOTOMETRIC_MINISWHITE) {
      const int v = line[0] & 0x80 ? 0 : 255;
      out = {v, v, v};
    } else if (bits == 8 && samples == 3) {
      out = {line[0], line[1], line[2]};
    }
    TIFFClose(tiff);
  }
  return out;
}

TEST(EncodeImage, PngUndoesPremultiplicationAndKeepsAlpha) {
  const struct {
    Pixel in;
    Pixel out;
  } cases[] = {
      // Rounded to nearest.
      {{100, 50, 0, 128}, {199, 100, 0, 128}},
      // Fully transparent pixels keep their bytes.
      {{10, 10, 10, 0}, {10, 10, 10, 0}},
      // Opaque pixels too.
      {{255, 0, 0, 255}, {255, 0, 0, 255}},
      // Capped at 255 when the colour exceeds its alpha.
      {{200, 200, 200, 100}, {255, 255, 255, 100}},
      // Half-transparent grey.
      {{64, 64, 64, 128}, {128, 128, 128, 128}},
  };
  for (const auto& c : cases) {
    const auto png = encode_image(3, 2, filled(3, 2, c.in), ImageFormat::Png, 90);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ(png_first_pixel(png.value()), c.out) << int(c.in[0]) << "," << int(c.in[3]);
    // IHDR: bit depth 8, colour type 6 (RGBA), also for opaque pictures.
    EXPECT_EQ(png.value()[24], 8);
    EXPECT_EQ(png.value()[25], 6);
  }
}

// Straight alpha goes into the file as given: the pixels that the
// premultiplied path above changes come back unchanged.
TEST(EncodeImage, StraightPngKeepsItsBytes) {
  for (const Pixel p : {Pixel{100, 50, 0, 128}, Pixel{200, 200, 200, 100}, Pixel{10, 10, 10, 0}, Pixel{1, 2, 3, 255}}) {
    const auto png = encode_png_straight(3, 2, filled(3, 2, p));
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ(png_first_pixel(png.value()), p) << int(p[0]) << "," << int(p[3]);
  }
  const auto short_buffer = encode_png_straight(4, 4, filled(4, 3, {0, 0, 0, 255}));
  ASSERT_FALSE(short_buffer.ok());
  EXPECT_EQ(short_buffer.error(), "the picture has 48 bytes of pixels where 4 × 4 needs 64");
}

// Pictures of several rows' parts, deflated apart and joined into one
// stream, come back whole, and within a hundredth of the size one stream
// would make them (each joint ends a block, whose codes the next part
// builds anew).
TEST(EncodeImage, LargePngsComeBackWholeAndHardlyLarger) {
  const struct { std::uint32_t width, height; } sizes[] = {{1, 1}, {700, 500}, {1, 70000}, {70000, 2}, {1275, 1650}};
  for (const auto& size : sizes) {
    // Six rows of noise over and over: a part that did not start with the
    // rows before it in its window would write its first six as they are.
    base::ByteVec pixels(std::size_t{size.width} * size.height * 4);
    const std::size_t row_bytes = std::size_t{size.width} * 4;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      std::uint32_t noise = static_cast<std::uint32_t>((i / row_bytes % 6) * 2654435761u + i % row_bytes * 40503u);
      noise ^= noise >> 13;
      pixels[i] = static_cast<std::uint8_t>(noise * 1103515245u >> 24);
    }
    const auto png = encode_png_straight(size.width, size.height, pixels);
    ASSERT_TRUE(png.ok()) << png.error();
    std::uint32_t width = 0, height = 0;
    EXPECT_TRUE(png_pixels(png.value(), width, height) == pixels) << size.width << " × " << size.height;
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height);

    base::ByteVec rows;
    for (std::size_t row = 0; row < size.height; ++row) {
      rows.push_back(0);
      const auto* from = pixels.data() + row * row_bytes;
      rows.insert(rows.end(), from, from + row_bytes);
    }
    uLongf one_stream = compressBound(rows.size());
    base::ByteVec deflated(one_stream);
    ASSERT_EQ(compress2(deflated.data(), &one_stream, rows.data(), rows.size(), 3), Z_OK);
    // Signature, chunk framing and the header, and a few bytes a joint.
    EXPECT_LE(png.value().size(), one_stream * 1.01 + 128) << size.width << " × " << size.height;
  }
}

TEST(EncodeImage, JpegAndTiffFlattenOntoWhite) {
  const struct {
    Pixel in;
    std::array<int, 3> out;
  } cases[] = {
      // Transparent becomes white.
      {{0, 0, 0, 0}, {255, 255, 255}},
      // Half-transparent grey over white.
      {{64, 64, 64, 128}, {191, 191, 191}},
      // Opaque colour stays.
      {{200, 40, 10, 255}, {200, 40, 10}},
  };
  for (const auto& c : cases) {
    const auto tiff = encode_image(17, 3, filled(17, 3, c.in), ImageFormat::Tiff, 90);
    ASSERT_TRUE(tiff.ok()) << tiff.error();
    std::uint32_t width = 0;
    EXPECT_EQ(tiff_first_pixel(tiff.value(), width), c.out);
    EXPECT_EQ(width, 17u);
    // JPEG is lossy: a flat 16 × 16 block comes back within a step or two.
    const auto jpeg = encode_image(16, 16, filled(16, 16, c.in), ImageFormat::Jpeg, 100);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    const auto got = jpeg_first_pixel(jpeg.value());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.out[i], 3) << i;
  }
}

// The tags of a TIFF file's first directory, read by hand: tag → its
// first value (a rational as its quotient).
std::map<std::uint16_t, double> tiff_tags(const base::ByteVec& file) {
  std::map<std::uint16_t, double> tags;
  if (file.size() < 8) return tags;
  const bool little = file[0] == 'I';
  const auto u16 = [&](std::size_t at) {
    return little ? std::uint16_t(file[at] | file[at + 1] << 8) : std::uint16_t(file[at] << 8 | file[at + 1]);
  };
  const auto u32 = [&](std::size_t at) {
    return little ? std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16
                  : std::uint32_t(u16(at)) << 16 | std::uint32_t(u16(at + 2));
  };
  const std::size_t ifd = u32(4);
  if (ifd + 2 > file.size()) return tags;
  for (std::size_t i = 0, n = u16(ifd); i < n && ifd + 2 + 12 * i + 12 <= file.size(); ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    const std::uint16_t type = u16(entry + 2);
    const std::uint32_t count = u32(entry + 4);
    const std::size_t size = type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 0;
    // Values of more than 4 bytes are at the offset the entry holds.
    const std::size_t at = size * count > 4 ? u32(entry + 8) : entry + 8;
    if (size == 0 || at + size > file.size()) continue;
    tags[u16(entry)] = type == 3 ? u16(at) : type == 4 ? u32(at) : double(u32(at)) / u32(at + 4);
  }
  return tags;
}

// The data of a PNG file's first chunk of that type; empty without one.
base::ByteVec png_chunk(const base::ByteVec& file, std::string_view type) {
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = std::size_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    if (std::string_view(reinterpret_cast<const char*>(file.data() + at + 4), 4) == type)
      return base::ByteVec(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), at + 8 + length)));
    at += 12 + length;
  }
  return {};
}

// Each format states the resolution asked; TIFF is compressed, in Group 4
// at one bit a pixel when the picture is only black and white, and comes
// back pixel for pixel.
TEST(EncodeImage, FilesStateTheirResolutionAndTiffIsCompressed) {
  constexpr std::uint32_t kWidth = 400;
  constexpr std::uint32_t kHeight = 300;
  // Stripes of black and white, or of black and grey.
  const auto striped = [](std::uint8_t light) {
    base::ByteVec rgba;
    for (std::uint32_t y = 0; y < kHeight; ++y)
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const std::uint8_t v = (x / 5 + y / 4) % 2 ? light : 0;
        rgba.insert(rgba.end(), {v, v, v, 255});
      }
    return rgba;
  };
  const struct {
    const char* comment;
    std::uint8_t light;
    double dpi;
    int compression;  // TIFF: 8 Deflate, 4 Group 4
    int bits;
  } cases[] = {
      {"black and white at 300 dpi", 255, 300, 4, 1},
      {"black and grey at 150 dpi", 200, 150, 8, 8},
      {"black and white at 72.5 dpi", 255, 72.5, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    const base::ByteVec pixels = striped(c.light);
    const auto tiff = encode_image(kWidth, kHeight, pixels, ImageFormat::Tiff, 90, c.dpi);
    ASSERT_TRUE(tiff.ok()) << tiff.error();
    auto tags = tiff_tags(tiff.value());
    EXPECT_EQ(tags[259], c.compression);
    EXPECT_EQ(tags[258], c.bits);
    EXPECT_NEAR(tags[282], c.dpi, 0.01);
    EXPECT_NEAR(tags[283], c.dpi, 0.01);
    EXPECT_EQ(tags[296], 2);  // inches
    // Smaller than the raw samples.
    EXPECT_LT(tiff->size(), std::size_t{kWidth} * kHeight * c.bits / 8);
    const testkit::ScratchDir folder;
    testkit::write_file(folder / "page.tif", tiff.value());
    TIFF* read = TIFFOpen((folder / "page.tif").c_str(), "r");
    ASSERT_NE(read, nullptr);
    std::vector<std::uint32_t> raster(kWidth * kHeight);
    ASSERT_TRUE(TIFFReadRGBAImageOriented(read, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(read);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < raster.size(); ++i) wrong += TIFFGetR(raster[i]) != pixels[i * 4];
    EXPECT_EQ(wrong, 0u);

    const auto png = encode_image(kWidth, kHeight, pixels, ImageFormat::Png, 90, c.dpi);
    ASSERT_TRUE(png.ok()) << png.error();
    const base::ByteVec phys = png_chunk(png.value(), "pHYs");
    ASSERT_EQ(phys.size(), 9u);
    const std::uint32_t per_metre = std::uint32_t{phys[0]} << 24 | phys[1] << 16 | phys[2] << 8 | phys[3];
    EXPECT_EQ(per_metre, static_cast<std::uint32_t>(std::lround(c.dpi / 0.0254)));
    EXPECT_TRUE(std::equal(phys.begin(), phys.begin() + 4, phys.begin() + 4));
    EXPECT_EQ(phys[8], 1);  // metres
    EXPECT_EQ(png_first_pixel(png.value()), (Pixel{0, 0, 0, 255}));

    const auto jpeg = encode_image(kWidth, kHeight, pixels, ImageFormat::Jpeg, 90, c.dpi);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    const auto dots = static_cast<int>(std::lround(c.dpi));
    EXPECT_EQ((std::vector<int>(jpeg->begin() + 13, jpeg->begin() + 18)),
              (std::vector<int>{1, dots >> 8, dots & 0xFF, dots >> 8, dots & 0xFF}));
  }
  // Without a resolution PNG has no pHYs chunk.
  EXPECT_TRUE(png_chunk(encode_image(kWidth, kHeight, striped(255), ImageFormat::Png, 90).value(), "pHYs").empty());
}

TEST(EncodeImage, JpegQualityIsClampedAndWrongSizesAreRefused) {
  const base::ByteVec pixels = filled(32, 32, {90, 140, 30, 255});
  const auto q0 = encode_image(32, 32, pixels, ImageFormat::Jpeg, 0);
  const auto q1 = encode_image(32, 32, pixels, ImageFormat::Jpeg, 1);
  const auto q255 = encode_image(32, 32, pixels, ImageFormat::Jpeg, 255);
  const auto q100 = encode_image(32, 32, pixels, ImageFormat::Jpeg, 100);
  EXPECT_EQ(q0.value(), q1.value());
  EXPECT_EQ(q255.value(), q100.value());
  EXPECT_NE(q1.value(), q100.value());
  const auto short_buffer = encode_image(4, 4, filled(4, 3, {0, 0, 0, 255}), ImageFormat::Png, 90);
  ASSERT_FALSE(short_buffer.ok());
  EXPECT_EQ(short_buffer.error(), "the picture has 48 bytes of pixels where 4 × 4 needs 64");
  // An empty picture is refused by the PNG writer itself.
  EXPECT_FALSE(encode_image(0, 0, {}, ImageFormat::Png, 90).ok());
  // Past the pixel cap, before the pixels are looked at.
  const auto huge = encode_image(20000, 5001, pixels, ImageFormat::Tiff, 90);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), "20000 × 5001 pixels are too many for a picture file");
}

TEST(ImageFormat, NamesAndExtensions) {
  EXPECT_EQ(name(ImageFormat::Jpeg), "JPEG");
  EXPECT_EQ(extension(ImageFormat::Jpeg), "jpg");
  EXPECT_EQ(extension(ImageFormat::Tiff), "tif");
  EXPECT_EQ(extension(ImageFormat::Png), "png");
}

}  // namespace
}  // namespace vl::imaging
