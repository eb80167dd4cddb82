// Images as devices decode them: samples of every depth through /Decode and
// colour spaces into sRGB, the opacity of soft masks, masks and colour
// keys, stencil coverage, inline abbreviations, damaged data, and decoding
// at reduced resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>

#include "interp/quiet_device.hpp"
#include "testkit/corpus.hpp"
#include "testkit/fax_samples.hpp"
#include "testkit/hex.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/jpx_samples.hpp"
#include "testkit/scratch_dir.hpp"
#include "trace_support.hpp"

namespace vl::interp {
namespace {

using testkit::PdfBuilder;

// Decodes every image drawn, with a hint, and keeps what came out.
class ImageCapture final : public QuietDevice {
 public:
  ImageHint hint;
  std::vector<std::shared_ptr<const DecodedImage>> images;
  std::vector<std::shared_ptr<const ImagePixels>> stencils;
  std::vector<content::Matrix> transforms;

 protected:
  void do_draw_image(const Image& image, const content::Matrix& transform) override {
    transforms.push_back(transform);
    if (image.is_mask) {
      stencils.push_back(image.decode_stencil(hint));
    } else {
      images.push_back(image.decode(hint));
    }
  }
};

struct Captured {
  ImageCapture device;
  std::vector<Warning> warnings;
};

std::unique_ptr<Captured> capture(PdfBuilder& builder, ImageHint hint = {}) {
  auto out = std::make_unique<Captured>();
  const auto doc = builder.document();
  const Page& page = *doc->page(0);
  Cache cache;
  Settings settings;
  settings.warnings = [&](const Warning& w) { out->warnings.push_back(w); };
  Context context(*doc, page.initial_transform(), cos::Rect{0, 0, page.width, page.height}, cache, settings);
  out->device.hint = hint;
  draw_page(page, context, out->device);
  return out;
}

// The image object drawn alone on a page, decoded for the hint.
std::shared_ptr<const DecodedImage> decode_image(PdfBuilder& builder, cos::ObjectId image, ImageHint hint = {}) {
  builder.add_page(
      "/Im Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /Im " + std::to_string(image.number) + " 0 R >> >>");
  const auto captured = capture(builder, hint);
  return captured->device.images.size() == 1 ? captured->device.images[0] : nullptr;
}

std::string hex(const base::ByteVec& bytes) { return testkit::to_hex(bytes); }

// An image XObject of a dictionary (without its /Subtype) and data.
cos::Object image_stream(const std::string& dict, base::ByteVec data) {
  cos::Dictionary d = testkit::cos_dictionary(dict);
  d.set("Subtype", cos::Object::name("Image"));
  return cos::Object(cos::Stream(std::move(d), std::move(data)));
}

// Hex digits with spaces between groups for reading.
base::ByteVec unhex(std::string text) {
  std::erase(text, ' ');
  return testkit::from_hex(text);
}

struct ImageCase {
  const char* comment;
  const char* dict;       // the image XObject's dictionary
  const char* data;       // its stream data, in hex
  const char* resources;  // more page resources
  ImagePixels::Format format;
  const char* pixels;  // decoded, in hex
  const char* alpha;   // decoded opacity in hex; "" for none
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.comment; }

class DecodesImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(DecodesImage, ToSrgbAndOpacity) {
  const ImageCase& c = GetParam();
  PdfBuilder builder;
  const base::ByteVec data = unhex(c.data);
  const auto image = builder.add(image_stream((c.dict), data));
  builder.add_page("q 10 0 0 10 0 0 cm /Im Do Q", "/MediaBox [0 0 200 200] /Resources << /XObject << /Im " +
                                                      std::to_string(image.number) + " 0 R >> " + c.resources + " >>");
  const auto captured = capture(builder);
  ASSERT_EQ(captured->device.images.size(), 1u);
  const auto& decoded = captured->device.images[0];
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->colour.format, c.format);
  EXPECT_EQ(hex(decoded->colour.bytes), c.pixels);
  EXPECT_EQ(decoded->alpha ? hex(decoded->alpha->bytes) : "", c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DecodesImage,
    ::testing::Values(
        ImageCase{"8-bit gray as it is", "<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
                  "00 80 ff", "", ImagePixels::Format::Gray, "0080ff", ""},
        ImageCase{"1-bit gray with /Decode [1 0] is inverted",
                  "<< /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0] >>", "a0", "",
                  ImagePixels::Format::Gray, "00ff00ff", ""},
        ImageCase{"2-bit gray spreads four levels over 0..255",
                  "<< /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 2 >>", "1b", "",
                  ImagePixels::Format::Gray, "0055aaff", ""},
        ImageCase{"1-bit gray, 10 samples a row: a whole byte, then two more; each row from its own byte",
                  "<< /Width 10 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1 >>", "a5 c0 5a 40", "",
                  ImagePixels::Format::Gray, "ff00ff0000ff00ffffff00ff00ffff00ff0000ff", ""},
        ImageCase{"4-bit gray, 3 samples: a whole byte and half of the next",
                  "<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 4 >>", "12 30", "",
                  ImagePixels::Format::Gray, "112233", ""},
        ImageCase{"rows start on a byte: 4-bit RGB, 1 pixel a row, 2 rows",
                  "<< /Width 1 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 4 >>", "f0 f0 0f 00", "",
                  ImagePixels::Format::Rgb, "ff00ff00ff00", ""},
        ImageCase{"8-bit RGB with /Decode [1 0 0 1 0 1]: red inverted, the rest as they are",
                  "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 0 1] >>",
                  "0080ff ff0010", "", ImagePixels::Format::Rgb, "ff80ff000010", ""},
        ImageCase{"16-bit RGB keeps the high bytes",
                  "<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 16 >>", "ff01 8002 0003", "",
                  ImagePixels::Format::Rgb, "ff8000", ""},
        ImageCase{"an Indexed palette by 1-bit index",
                  "<< /Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <ff000000ff00>] /BitsPerComponent 1 >>",
                  "40", "", ImagePixels::Format::Rgb, "ff000000ff00", ""},
        ImageCase{"CMYK cyan and black as a press prints them",
                  "<< /Width 2 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 >>", "ff000000 000000ff", "",
                  ImagePixels::Format::Rgb, "00adef231f20", ""},
        ImageCase{"CMYK with /Decode [1 0 ...]: the stored bytes are inverted inks",
                  "<< /Width 1 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0] >>",
                  "00ffffff", "", ImagePixels::Format::Rgb, "00adef", ""},
        ImageCase{"a Separation through its tint function",
                  "<< /Width 2 /Height 1 /ColorSpace /Sep /BitsPerComponent 8 >>", "00 ff",
                  "/ColorSpace << /Sep [/Separation /Red /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
                  "/C1 [1 0 0] /N 1 >>] >>",
                  ImagePixels::Format::Rgb, "ffffffff0000", ""},
        ImageCase{"a colour key makes matching raw samples transparent",
                  "<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [16 32] >>", "10 20 21", "",
                  ImagePixels::Format::Gray, "102021", "0000ff"},
        ImageCase{"data that ends early is padded with zero bytes",
                  "<< /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "ff ff ff", "",
                  ImagePixels::Format::Gray, "ffffff00", ""},
        ImageCase{"filters run before the samples are read",
                  "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode >>",
                  "3030303046463030303046463e", "", ImagePixels::Format::Rgb, "0000ff0000ff", ""}));

// A soft mask with /Matte: the colours were stored premultiplied by the
// mask over the matte colour and come back straight.
TEST(ImageDecode, SoftMaskWithMatteGivesStraightColours) {
  PdfBuilder builder;
  const auto mask = builder.add(image_stream(
      ("<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [1] >>"), unhex("00 80 ff")));
  const auto image =
      builder.add(image_stream(("<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " +
                                std::to_string(mask.number) + " 0 R >>"),
                               // Black premultiplied over white at half opacity is mid grey.
                               unhex("ff 7f 00")));
  const auto decoded = decode_image(builder, image);
  ASSERT_TRUE(decoded && decoded->alpha);
  EXPECT_EQ(hex(decoded->alpha->bytes), "0080ff");
  EXPECT_EQ(hex(decoded->colour.bytes), "ff0000");
}

// A stencil /Mask stream gives opacity where its samples paint; its own
// size is kept for the device to scale.
TEST(ImageDecode, StencilMaskStreamGivesOpacityOfItsOwnSize) {
  PdfBuilder builder;
  const auto mask =
      builder.add(image_stream(("<< /Width 4 /Height 1 /ImageMask true /BitsPerComponent 1 >>"), unhex("50")));
  const auto image =
      builder.add(image_stream(("<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask " +
                                std::to_string(mask.number) + " 0 R >>"),
                               unhex("40 c0")));
  const auto decoded = decode_image(builder, image);
  ASSERT_TRUE(decoded && decoded->alpha);
  EXPECT_EQ(hex(decoded->colour.bytes), "40c0");
  EXPECT_EQ(decoded->alpha->width, 4u);
  EXPECT_EQ(hex(decoded->alpha->bytes), "ff00ff00");
}

// Inline images with abbreviated keys, names and filters; a stencil's
// /Decode [1 0] paints the 1 samples; the placement maps the pixel grid
// onto the unit square of the current transform.
TEST(ImageDecode, InlineImagesWithAbbreviations) {
  PdfBuilder builder;
  builder.add_page(
      "q 20 0 0 10 5 5 cm BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID 0000FFFF0000> EI Q "
      "BI /W 8 /H 1 /IM true /D [1 0] ID \x0f EI");
  const auto captured = capture(builder);
  ASSERT_EQ(captured->device.images.size(), 1u);
  ASSERT_TRUE(captured->device.images[0]);
  EXPECT_EQ(hex(captured->device.images[0]->colour.bytes), "0000ffff0000");
  ASSERT_EQ(captured->device.stencils.size(), 1u);
  ASSERT_TRUE(captured->device.stencils[0]);
  EXPECT_EQ(hex(captured->device.stencils[0]->bytes), "00000000ffffffff");
  // Pixel (0, 0) is the top-left corner: page (5, 15), device (5, 185).
  const auto [x, y] = captured->device.transforms[0].apply(0, 0);
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 185);
}

// A stencil mask whose rows are not whole bytes: each row's coverage
// starts on its own byte, and 0 samples paint.
TEST(ImageDecode, StencilRowsOfPartialBytes) {
  PdfBuilder builder;
  builder.add_page("BI /W 10 /H 2 /IM true ID \xa5\xc0\x5a\x40 EI");
  const auto captured = capture(builder);
  ASSERT_EQ(captured->device.stencils.size(), 1u);
  ASSERT_TRUE(captured->device.stencils[0]);
  EXPECT_EQ(hex(captured->device.stencils[0]->bytes), "00ff00ffff00ff000000ff00ff0000ff00ffff00");
}

// A JPEG drawn at a quarter of its size decodes at a quarter, and says so
// through its scale factors; with no hint it decodes in full.
TEST(ImageDecode, JpegDecodesAtReducedSizeForTheHint) {
  testkit::JpegSpec spec;
  spec.width = 64;
  spec.height = 48;
  const base::ByteVec jpeg = testkit::solid_jpeg(spec, {255, 0, 0});
  PdfBuilder builder;
  const auto image = builder.add(
      image_stream(("<< /Width 64 /Height 48 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>"), jpeg));
  builder.add_page(
      "/Im Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /Im " + std::to_string(image.number) + " 0 R >> >>");
  const auto reduced = capture(builder, ImageHint{16, 12});
  ASSERT_TRUE(reduced->device.images.at(0));
  const ImagePixels& small = reduced->device.images[0]->colour;
  EXPECT_EQ(small.width, 16u);
  EXPECT_EQ(small.height, 12u);
  EXPECT_FLOAT_EQ(small.x_scale, 4);
  EXPECT_FLOAT_EQ(small.y_scale, 4);
  EXPECT_NEAR(small.bytes[0], 255, 3);
  EXPECT_NEAR(small.bytes[1], 0, 3);
  const auto full = capture(builder);
  ASSERT_TRUE(full->device.images.at(0));
  EXPECT_EQ(full->device.images[0]->colour.width, 64u);
  EXPECT_FLOAT_EQ(full->device.images[0]->colour.x_scale, 1);
}

// A soft mask beside colours a codec decoded smaller comes boxed to the
// colours' grid (each pixel the rounded mean of the mask pixels its colour
// pixel stands for, cut at the edges) while that still covers the size
// drawn; otherwise it keeps its own size. Mask pixel (x, y) is x · 7 + y · 13
// modulo 256, so a box off by a pixel shows.
TEST(ImageDecode, SoftMaskIsBoxedToColoursDecodedSmaller) {
  struct Case {
    const char* comment;
    std::uint32_t image_width, image_height;  // the JPEG's
    std::uint32_t mask_width, mask_height;
    ImageHint hint;
    std::uint32_t want_width, want_height;  // of the opacity
  };
  const Case cases[] = {
      {"halved with its colours", 64, 48, 64, 48, {32, 24}, 32, 24},
      {"odd sides: the last box is cut", 63, 47, 63, 47, {32, 24}, 32, 24},
      {"a mask twice the image's size", 64, 48, 128, 96, {16, 12}, 16, 12},
      {"drawn at full size", 64, 48, 64, 48, {64, 48}, 64, 48},
      {"no hint: full resolution", 64, 48, 64, 48, {}, 64, 48},
      {"colours smaller than drawn", 16, 12, 64, 48, {64, 48}, 64, 48},
  };
  const auto level = [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 256); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    testkit::JpegSpec spec;
    spec.width = c.image_width;
    spec.height = c.image_height;
    base::ByteVec mask_data;
    for (std::uint32_t y = 0; y < c.mask_height; ++y) {
      for (std::uint32_t x = 0; x < c.mask_width; ++x) mask_data.push_back(level(x, y));
    }
    PdfBuilder builder;
    const auto mask =
        builder.add(image_stream("<< /Width " + std::to_string(c.mask_width) + " /Height " +
                                     std::to_string(c.mask_height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
                                 mask_data));
    const auto image = builder.add(
        image_stream("<< /Width " + std::to_string(c.image_width) + " /Height " + std::to_string(c.image_height) +
                         " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /SMask " +
                         std::to_string(mask.number) + " 0 R >>",
                     testkit::solid_jpeg(spec, {0, 0, 255})));
    const auto decoded = decode_image(builder, image, c.hint);
    ASSERT_TRUE(decoded && decoded->alpha);
    const ImagePixels& alpha = *decoded->alpha;
    ASSERT_EQ(alpha.width, c.want_width);
    ASSERT_EQ(alpha.height, c.want_height);
    EXPECT_FLOAT_EQ(alpha.x_scale, static_cast<float>(c.mask_width) / static_cast<float>(c.want_width));
    EXPECT_FLOAT_EQ(alpha.y_scale, static_cast<float>(c.mask_height) / static_cast<float>(c.want_height));
    // The factor a codec reduces by: the smallest with ceil(side / f) the
    // side wanted.
    const std::uint32_t fx = (c.mask_width + c.want_width - 1) / c.want_width;
    const std::uint32_t fy = (c.mask_height + c.want_height - 1) / c.want_height;
    std::size_t wrong = 0;
    for (std::uint32_t j = 0; j < c.want_height; ++j) {
      for (std::uint32_t i = 0; i < c.want_width; ++i) {
        std::uint32_t sum = 0;
        std::uint32_t n = 0;
        for (std::uint32_t y = j * fy; y < std::min(c.mask_height, (j + 1) * fy); ++y) {
          for (std::uint32_t x = i * fx; x < std::min(c.mask_width, (i + 1) * fx); ++x, ++n) sum += level(x, y);
        }
        wrong += alpha.bytes[std::size_t{j} * c.want_width + i] != (sum + n / 2) / n;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// Coded colour forms through the interpreter: four-component JPEG stored
// as CMYK or YCCK under an Adobe marker (inverted inks, undone by the
// /Decode writers give them), and JPEG 2000 whose alpha channel is the
// opacity only under /SMaskInData. One row per form.
struct CodedCase {
  const char* comment;
  const char* dict;  // entries after the size, depth and filter
  bool jpx;
  J_COLOR_SPACE stored;  // of the JPEG rows
  int red, green, blue;  // the decoded colour, within 8
  int alpha;             // the decoded opacity; -1 for none
};

TEST(ImageDecode, CodedColourForms) {
  const CodedCase cases[] = {
      // Cyan ink stored inverted as plain CMYK.
      {"Adobe CMYK", "/ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]", false, JCS_CMYK, 0x00, 0xad, 0xef, -1},
      // The same ink stored as YCCK: converted back to CMYK first.
      {"Adobe YCCK", "/ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]", false, JCS_YCCK, 0x00, 0xad, 0xef, -1},
      // Without /Decode the stored bytes are the inks: magenta, yellow and
      // black in full, nearly black.
      {"Adobe CMYK without /Decode", "/ColorSpace /DeviceCMYK", false, JCS_CMYK, 0x23, 0x00, 0x00, -1},
      // The alpha channel becomes the image's opacity.
      {"JPX with /SMaskInData 1", "/SMaskInData 1", true, JCS_UNKNOWN, 255, 0, 0, 0x40},
      // Without it the channel is ignored.
      {"JPX without /SMaskInData", "", true, JCS_UNKNOWN, 255, 0, 0, -1},
  };
  for (const CodedCase& c : cases) {
    SCOPED_TRACE(c.comment);
    base::ByteVec data;
    std::string filter;
    if (c.jpx) {
      testkit::JpxSpec spec;
      spec.width = 8;
      spec.height = 8;
      spec.components = {{}, {}, {}, {.alpha = true}};
      spec.resolutions = 2;
      data = testkit::make_jpx(spec, [](int comp, std::uint32_t, std::uint32_t) {
        return comp == 0 ? 255 : comp == 3 ? 0x40 : 0;
      });
      filter = "/JPXDecode";
    } else {
      testkit::JpegSpec spec;
      spec.width = 16;
      spec.height = 16;
      spec.components = 4;
      spec.input = JCS_CMYK;
      spec.stored = c.stored;
      spec.adobe_marker = true;
      data = testkit::solid_jpeg(spec, {0, 255, 255, 255});
      filter = "/DCTDecode";
    }
    ASSERT_FALSE(data.empty());
    PdfBuilder builder;
    const std::string size = c.jpx ? "8" : "16";
    const auto image = builder.add(image_stream(
        "<< /Width " + size + " /Height " + size + " /BitsPerComponent 8 /Filter " + filter + " " + c.dict + " >>",
        data));
    const auto decoded = decode_image(builder, image);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->colour.format, ImagePixels::Format::Rgb);
    EXPECT_NEAR(decoded->colour.bytes[0], c.red, 8);
    EXPECT_NEAR(decoded->colour.bytes[1], c.green, 8);
    EXPECT_NEAR(decoded->colour.bytes[2], c.blue, 8);
    ASSERT_EQ(decoded->alpha.has_value(), c.alpha >= 0);
    if (c.alpha >= 0) {
      EXPECT_EQ(decoded->alpha->bytes[0], c.alpha);
    }
  }
}

// JPEG 2000 samples under an /Indexed space are palette indices: each pixel
// takes its own entry of the PDF's lookup, not the entry of the sample
// stretched to 0..255 nor a colour of the JP2 file's own palette box, and an
// image drawn small still decodes in full, since a reduced resolution would
// average neighbouring indices into entries the image never holds. Without
// /ColorSpace the JP2 palette gives the colours. The columns take indices 0
// and 2 in turn (white and black in the lookup); their average, 1, is pure
// red, which no pixel may show.
TEST(ImageDecode, JpxIndexedSamplesPickTheirPaletteEntries) {
  struct Case {
    const char* comment;
    std::uint32_t bits;
    const char* bits_entry;  // /BitsPerComponent as written, if at all
    bool jp2_palette;        // the JP2 file has pclr and cmap boxes
    bool colour_space;       // the dictionary has the /Indexed space
    ImageHint hint;
  };
  const Case cases[] = {
      {"1-bit indices", 1, "/BitsPerComponent 1", false, true, {}},
      {"2-bit indices", 2, "/BitsPerComponent 2", false, true, {}},
      {"4-bit indices", 4, "/BitsPerComponent 4", false, true, {}},
      {"4-bit indices without /BitsPerComponent", 4, "", false, true, {}},
      {"4-bit indices drawn at a quarter", 4, "/BitsPerComponent 4", false, true, {8, 8}},
      {"8-bit indices", 8, "/BitsPerComponent 8", false, true, {}},
      {"1-bit indices, JP2 palette unused", 1, "/BitsPerComponent 1", true, true, {}},
      {"2-bit indices, JP2 palette unused", 2, "/BitsPerComponent 2", true, true, {}},
      {"4-bit indices, JP2 palette unused", 4, "/BitsPerComponent 4", true, true, {}},
      {"4-bit indices under /BitsPerComponent 8, JP2 palette unused", 4, "/BitsPerComponent 8", true, true, {}},
      {"4-bit indices without /BitsPerComponent, JP2 palette unused", 4, "", true, true, {}},
      {"8-bit indices, JP2 palette unused", 8, "/BitsPerComponent 8", true, true, {}},
      {"4-bit indices through the JP2 palette", 4, "", true, false, {}},
      {"8-bit indices through the JP2 palette", 8, "", true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::uint32_t entries = 1u << c.bits;
    const std::uint32_t second = std::min<std::uint32_t>(2, entries - 1);  // 1-bit images take 0 and 1
    testkit::JpxSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.components = {{.precision = c.bits}};
    spec.colour = OPJ_CLRSPC_GRAY;
    spec.resolutions = 3;
    base::ByteVec data =
        testkit::make_jpx(spec, [&](int, std::uint32_t x, std::uint32_t) { return static_cast<int>(x % 2 * second); });
    ASSERT_FALSE(data.empty());
    // The JP2 palette: greens the PDF's lookup never has.
    std::vector<std::array<std::uint8_t, 3>> jp2_colours;
    for (std::uint32_t i = 0; i < entries; ++i)
      jp2_colours.push_back({0, static_cast<std::uint8_t>(100 + i % 128), static_cast<std::uint8_t>(i * 7)});
    if (c.jp2_palette)
      data = testkit::with_colour_box(testkit::with_palette(data, jp2_colours), testkit::enumerated_colour(16));
    // Entry 0 white, 1 pure red (black for 1-bit images), 2 black, the rest
    // (10 i, 255 - 10 i, 100 + i).
    std::vector<base::ByteVec> colours;
    std::string palette;
    for (std::uint32_t i = 0; i < entries; ++i) {
      colours.push_back(i == 0        ? base::ByteVec{255, 255, 255}
                        : i == second ? base::ByteVec{0, 0, 0}
                        : i == 1
                            ? base::ByteVec{255, 0, 0}
                            : base::ByteVec{static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(255 - 10 * i),
                                            static_cast<std::uint8_t>(100 + i)});
      palette += hex(colours.back());
    }
    if (!c.colour_space) {
      for (std::uint32_t i = 0; i < entries; ++i) colours[i].assign(jp2_colours[i].begin(), jp2_colours[i].end());
    }
    const std::string space =
        c.colour_space ? " /ColorSpace [/Indexed /DeviceRGB " + std::to_string(entries - 1) + " <" + palette + ">]"
                       : "";
    PdfBuilder builder;
    const auto image = builder.add(
        image_stream("<< /Width 32 /Height 32 /Filter /JPXDecode " + std::string(c.bits_entry) + space + " >>", data));
    const auto decoded = decode_image(builder, image, c.hint);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->colour.width, spec.width);
    ASSERT_EQ(decoded->colour.height, spec.height);
    // A palette of greys alone may come out as grey pixels.
    const std::size_t channels = decoded->colour.channels();
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < std::size_t{spec.width} * spec.height; ++i) {
      const base::ByteVec& want = colours[i % spec.width % 2 * second];
      for (std::size_t k = 0; k < 3; ++k) wrong += want[k] != decoded->colour.bytes[i * channels + k % channels];
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// Group 4 fax data with /Columns and /BlackIs1 from its parameters: the
// decoded rows are the picture, and rows the data does not reach, under a
// taller /Height, are white paper.
TEST(ImageDecode, FaxImagesFollowTheirParameters) {
  const imaging::BilevelImage picture = testkit::bilevel_shapes(100, 40, 7);
  testkit::ScratchDir dir;
  const testkit::FaxLayout g4{"g4", COMPRESSION_CCITTFAX4, 0, -1, {}};
  const auto data = testkit::encode_with_libtiff(picture, g4, dir.path() / "g4.tif");
  ASSERT_TRUE(data);
  // Black as 0 bits by default; as 1 bits shown through /Decode [1 0].
  for (const char* polarity : {"", "/Decode [1 0] /DecodeParms << /K -1 /Columns 100 /BlackIs1 true >>"}) {
    PdfBuilder builder;
    const std::string parms = *polarity ? polarity : "/DecodeParms << /K -1 /Columns 100 >>";
    const auto image = builder.add(image_stream(
        "<< /Width 100 /Height 50 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode " + parms + " >>",
        *data));
    const auto decoded = decode_image(builder, image);
    ASSERT_TRUE(decoded) << parms;
    const ImagePixels& gray = decoded->colour;
    ASSERT_EQ(gray.width, 100u);
    ASSERT_EQ(gray.height, 50u);
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < 50; ++y) {
      for (std::uint32_t x = 0; x < 100; ++x) {
        const bool black = y < 40 && (picture.rows[y * picture.stride() + x / 8] & (0x80 >> (x % 8)));
        wrong += gray.bytes[y * 100 + x] != (black ? 0 : 255) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0u) << parms;
  }
}

// Images that cannot be decoded draw nothing and say why.
TEST(ImageDecode, UndecodableImagesWarn) {
  PdfBuilder builder;
  const auto broken = builder.add(
      image_stream(("<< /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>"),
                   base::to_vec("not a jpeg")));
  const auto unknown = builder.add(image_stream(
      ("<< /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FooDecode >>"), base::to_vec("x")));
  builder.add_page("/A Do /B Do", "/MediaBox [0 0 200 200] /Resources << /XObject << /A " +
                                      std::to_string(broken.number) + " 0 R /B " + std::to_string(unknown.number) +
                                      " 0 R >> >>");
  const auto captured = capture(builder);
  ASSERT_EQ(captured->device.images.size(), 2u);
  EXPECT_FALSE(captured->device.images[0]);
  EXPECT_FALSE(captured->device.images[1]);
  std::size_t failed = 0;
  for (const Warning& w : captured->warnings) failed += w.kind == Warning::Kind::DecodeFailed ? 1 : 0;
  EXPECT_EQ(failed, 2u);
}

// A JBIG2 stencil mask whose globals hold a text region of 1.8 billion
// symbol instances, which jbig2dec would place for minutes: the page is
// drawn without it and says why.
TEST(ImageDecode, Jbig2MaskAskingForEndlessWorkIsLeftOut) {
  const base::ByteVec file = testkit::read_file(std::filesystem::path(VL_SOURCE_DIR) /
                                                "libs/interp/fuzz/seeds/document_pages/jbig2_globals_work.pdf");
  const auto doc = Document::parse(std::make_shared<const base::ReadOnlyBytes>(file), std::nullopt);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  const Page& page = *doc.value()->page(0);
  Cache cache;
  Settings settings;
  std::vector<Warning> warnings;
  settings.warnings = [&](const Warning& w) { warnings.push_back(w); };
  Context context(**doc, page.initial_transform(), cos::Rect{0, 0, page.width, page.height}, cache, settings);
  ImageCapture device;
  draw_page(page, context, device);
  ASSERT_EQ(device.stencils.size(), 1u);
  EXPECT_FALSE(device.stencils[0]);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, Warning::Kind::DecodeFailed);
  EXPECT_EQ(warnings[0].message,
            "a stencil mask: JBIG2 image exceeds the limits: text regions ask for 1813512192 symbol instances");
}

}  // namespace
}  // namespace vl::interp
