// Images on the canvas: placement, downsampling, opacity, stencils painted
// with colours, soft masks of either size, images in Type3 glyphs, and the
// buffer limits with their warnings.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cairo_calls.hpp"
#include "image_raster.hpp"
#include "pixmap.hpp"
#include "testkit/child_process.hpp"
#include "testkit/hex.hpp"
#include "testkit/jpeg_samples.hpp"
#include "testkit/jpx_samples.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::quenby {
namespace {

using test::Rgb;
using testkit::PdfBuilder;

cos::Object image(const std::string& dict, base::ByteVec data) {
  cos::Dictionary d = testkit::cos_dictionary(dict);
  d.set("Subtype", cos::Object::name("Image"));
  return cos::Object(cos::Stream(std::move(d), std::move(data)));
}

std::string ref(cos::ObjectId id) { return std::to_string(id.number) + " 0 R"; }

// A page of the builder at 72 dpi over white.
test::Rendered draw(PdfBuilder& builder) { return test::render_with_warnings(*builder.document(), 0, 72); }

// Four colours in a 2 × 2 image drawn over the whole page: each quarter in
// its colour, top row first.
TEST(Image, PixelsLandInTheirQuarters) {
  PdfBuilder builder;
  const auto im = builder.add(image("<< /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>",
                                    testkit::from_hex("ff000000ff000000ffffffff")));
  builder.add_page("100 0 0 100 0 0 cm /Im Do",
                   "/MediaBox [0 0 100 100] /Resources << /XObject << /Im " + ref(im) + " >> >>");
  const test::Rendered d = draw(builder);
  EXPECT_EQ(d.pixmap.pixel(25, 25), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.pixmap.pixel(75, 25), (Rgb{0, 255, 0}));
  EXPECT_EQ(d.pixmap.pixel(25, 75), (Rgb{0, 0, 255}));
  EXPECT_EQ(d.pixmap.pixel(75, 75), (Rgb{255, 255, 255}));
  // Nearest sampling keeps the edge between quarters sharp.
  EXPECT_EQ(d.pixmap.pixel(49, 25), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.pixmap.pixel(50, 25), (Rgb{0, 255, 0}));
}

// A one-pixel checkerboard drawn at half its size is averaged to grey by
// the downsampler, not sampled to black or white.
TEST(Image, ShrunkenImagesAreFilteredToGrey) {
  std::string rows;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) rows += (x + y) % 2 ? "ff" : "00";
  }
  PdfBuilder builder;
  const auto im = builder.add(
      image("<< /Width 200 /Height 200 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", testkit::from_hex(rows)));
  builder.add_page("100 0 0 100 0 0 cm /Im Do",
                   "/MediaBox [0 0 100 100] /Resources << /XObject << /Im " + ref(im) + " >> >>");
  const test::Rendered d = draw(builder);
  for (const auto& [x, y] : {std::pair{10, 10}, {50, 50}, {90, 30}}) {
    EXPECT_NEAR(d.pixmap.pixel(x, y)[0], 128, 4) << x << "," << y;
  }
}

// A soft mask of the image's own size, drawn at a quarter: green opaque on
// the left, red fully clear on the right. Colour and opacity are filtered
// together premultiplied, so the hidden red never tints the edge: over
// white, red and blue stay equal everywhere.
TEST(Image, ShrunkenImageWithSoftMaskHidesWhatIsClear) {
  std::string colour;
  std::string opacity;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 400; ++x) {
      colour += x < 200 ? "00ff00" : "ff0000";
      opacity += x < 200 ? "ff" : "00";
    }
  }
  PdfBuilder builder;
  const auto mask = builder.add(
      image("<< /Width 400 /Height 40 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", testkit::from_hex(opacity)));
  const auto im = builder.add(
      image("<< /Width 400 /Height 40 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask " + ref(mask) + " >>",
            testkit::from_hex(colour)));
  builder.add_page("100 0 0 10 0 0 cm /Im Do",
                   "/MediaBox [0 0 100 10] /Resources << /XObject << /Im " + ref(im) + " >> >>");
  const test::Rendered d = draw(builder);
  EXPECT_EQ(d.pixmap.pixel(10, 5), (Rgb{0, 255, 0}));
  EXPECT_EQ(d.pixmap.pixel(90, 5), (Rgb{255, 255, 255}));
  int tint = 0;
  for (int x = 0; x < 100; ++x) {
    const auto p = d.pixmap.pixel(x, 5);
    tint = std::max(tint, std::abs(int{p[0]} - int{p[2]}));
  }
  EXPECT_LE(tint, 1);
}

// A tall image drawn smaller is downsampled and painted a strip of rows at
// a time: the canvas holds exactly the whole downsampling, with no row lost,
// repeated or shifted where two strips meet, opaque or through an opacity of
// its own size (premultiplied over white: colour + 255 - opacity).
TEST(Image, TallShrunkenImageLandsAsTheWholeDownsampling) {
  constexpr std::uint32_t kWidth = 80, kHeight = 2400, kDrawnWidth = 40, kDrawnHeight = 1200;
  ASSERT_GT(kDrawnHeight, 2 * detail::strip_rows());
  base::ByteVec colour(std::size_t{kWidth} * kHeight * 3);
  base::ByteVec opacity(std::size_t{kWidth} * kHeight);
  std::uint32_t seed = 12345;
  for (auto& v : colour) v = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  for (auto& v : opacity) v = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  for (const bool with_opacity : {false, true}) {
    SCOPED_TRACE(with_opacity ? "with a soft mask" : "opaque");
    PdfBuilder builder;
    const std::string size = "/Width " + std::to_string(kWidth) + " /Height " + std::to_string(kHeight);
    std::string mask;
    if (with_opacity) {
      mask = " /SMask " +
             ref(builder.add(image("<< " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8 >>", opacity)));
    }
    const auto im =
        builder.add(image("<< " + size + " /ColorSpace /DeviceRGB /BitsPerComponent 8" + mask + " >>", colour));
    // Drawn at half its size from the page's top left corner.
    builder.add_page("40 0 0 1200 0 0 cm /Im Do",
                     "/MediaBox [0 0 40 1200] /Resources << /XObject << /Im " + ref(im) + " >> >>");
    const test::Rendered d = draw(builder);
    EXPECT_TRUE(d.warnings.empty());

    detail::HeldPixels held;
    held.width = kWidth;
    held.height = kHeight;
    held.channels = 3;
    held.view = colour;
    if (with_opacity) held.alpha = opacity;
    detail::Surface whole;
    ASSERT_EQ(detail::resample_surface(held, kDrawnWidth, kDrawnHeight, 0, false, whole),
              detail::ResampleOutcome::Done);
    const std::uint8_t* data = detail::cairo().cairo_image_surface_get_data(whole.get());
    const int stride = detail::cairo().cairo_image_surface_get_stride(whole.get());
    ASSERT_EQ(d.pixmap.width, static_cast<int>(kDrawnWidth));
    ASSERT_EQ(d.pixmap.height, static_cast<int>(kDrawnHeight));
    int wrong = 0;
    for (int y = 0; y < d.pixmap.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < d.pixmap.width; ++x) {
        const std::uint32_t word = row[x];
        const int clear = with_opacity ? 255 - static_cast<int>(word >> 24) : 0;
        const Rgb expected{std::min(255, static_cast<int>((word >> 16) & 0xff) + clear),
                           std::min(255, static_cast<int>((word >> 8) & 0xff) + clear),
                           std::min(255, static_cast<int>(word & 0xff) + clear)};
        const Rgb got = d.pixmap.pixel(x, y);
        if (got != expected && ++wrong <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << got[0] << " " << got[1] << " " << got[2]
                        << ", the whole downsampling " << expected[0] << " " << expected[1] << " " << expected[2];
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The picture of a page is the same whatever the number of cores the
// process may use: a tall image drawn just under its size at a fraction of
// a pixel (sampled nearest and interpolated) is drawn by children pinned
// to 1, 2, 3, 4 and 8 cores (as many of those as the machine gives), and
// every child's pixels are the same bytes.
TEST(Image, ShrunkenImageIsTheSameOnAnyNumberOfCores) {
  cpu_set_t given;
  CPU_ZERO(&given);
  ASSERT_EQ(sched_getaffinity(0, sizeof given, &given), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &given)) cpus.push_back(cpu);
  }
  std::vector<std::size_t> counts;
  for (const std::size_t n : {1, 2, 3, 4, 8}) {
    if (n <= cpus.size()) counts.push_back(n);
  }
  if (counts.size() < 2) GTEST_SKIP() << "one core only";
  constexpr std::uint32_t kWidth = 400, kHeight = 700;
  constexpr double kDpi = 150, kScale = 0.995;
  base::ByteVec colour(std::size_t{kWidth} * kHeight * 3);
  std::uint32_t seed = 7;
  for (auto& v : colour) v = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  for (const char* interpolate : {"false", "true"}) {
    SCOPED_TRACE(std::string("interpolated: ") + interpolate);
    PdfBuilder builder;
    const auto im =
        builder.add(image("<< /Width 400 /Height 700 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate " +
                              std::string(interpolate) + " >>",
                          colour));
    const double w = kWidth * kScale * 72 / kDpi;
    const double h = kHeight * kScale * 72 / kDpi;
    char content[96];
    std::snprintf(content, sizeof content, "q %.4f 0 0 %.4f 10.37 11.61 cm /Im Do Q", w, h);
    char box[64];
    std::snprintf(box, sizeof box, "/MediaBox [0 0 %.2f %.2f]", w + 20.74, h + 23.22);
    builder.add_page(content, std::string(box) + " /Resources << /XObject << /Im " + ref(im) + " >> >>");
    const auto document = builder.document();
    std::vector<std::string> pictures;
    for (const std::size_t n : counts) {
      const testkit::ProcessResult drawn = testkit::run_in_child([&] {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < n; ++i) CPU_SET(cpus[i], &some);
        if (sched_setaffinity(0, sizeof some, &some) != 0) throw std::runtime_error("cannot pin the child");
        const std::optional<test::Pixmap> p = test::render_page(*document, 0, kDpi);
        if (!p) throw std::runtime_error("no picture");
        return std::string(p->rgb.begin(), p->rgb.end());
      });
      ASSERT_TRUE(drawn.ok()) << drawn.describe();
      pictures.push_back(drawn.out);
    }
    for (std::size_t i = 1; i < pictures.size(); ++i) {
      EXPECT_TRUE(pictures[i] == pictures[0]) << counts[i] << " cores draw other pixels than " << counts[0];
    }
  }
}

// JPEG 2000 palette indices drawn at half their size: columns of indices 0
// and 2 (white and black) average to grey on the canvas; indices averaged
// before the palette would give entry 1, pure red.
TEST(Image, ShrunkenIndexedJpxIsFilteredToGrey) {
  testkit::JpxSpec spec;
  spec.width = 200;
  spec.height = 200;
  spec.components = {{.precision = 4}};
  spec.colour = OPJ_CLRSPC_GRAY;
  const base::ByteVec jpx =
      testkit::make_jpx(spec, [](int, std::uint32_t x, std::uint32_t) { return static_cast<int>(x % 2 * 2); });
  ASSERT_FALSE(jpx.empty());
  PdfBuilder builder;
  const auto im =
      builder.add(image("<< /Width 200 /Height 200 /BitsPerComponent 4 /Filter /JPXDecode "
                        "/ColorSpace [/Indexed /DeviceRGB 2 <ffffffff0000000000>] >>",
                        jpx));
  builder.add_page("100 0 0 100 0 0 cm /Im Do",
                   "/MediaBox [0 0 100 100] /Resources << /XObject << /Im " + ref(im) + " >> >>");
  const test::Rendered d = draw(builder);
  for (const auto& [x, y] : {std::pair{10, 10}, {50, 50}, {90, 30}}) {
    const Rgb pixel = d.pixmap.pixel(x, y);
    EXPECT_NEAR(pixel[0], 128, 4) << x << "," << y;
    EXPECT_NEAR(pixel[1], 128, 4) << x << "," << y;
  }
}

// Opacity from the graphics state, a soft mask of the image's size and
// one of half its size (drawn as a mask layer) all blend over white.
TEST(Image, OpacityAndSoftMasksOfEitherSize) {
  PdfBuilder builder;
  const auto full = builder.add(
      image("<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", testkit::from_hex("80ff")));
  const auto half = builder.add(
      image("<< /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", testkit::from_hex("80")));
  const auto same =
      builder.add(image("<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " + ref(full) + " >>",
                        testkit::from_hex("0000")));
  const auto smaller =
      builder.add(image("<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " + ref(half) + " >>",
                        testkit::from_hex("0000")));
  builder.add_page(
      "q 100 0 0 30 0 70 cm /Same Do Q q 100 0 0 30 0 35 cm /Smaller Do Q q /H gs 100 0 0 30 0 0 cm /Same Do Q",
      "/MediaBox [0 0 100 100] /Resources << /ExtGState << /H << /ca 0.5 >> >> /XObject << /Same " + ref(same) +
          " /Smaller " + ref(smaller) + " >> >>");
  const test::Rendered d = draw(builder);
  // Black at opacity 128/255 over white, then at full opacity.
  EXPECT_NEAR(d.pixmap.pixel(25, 15)[0], 127, 2);
  EXPECT_EQ(d.pixmap.pixel(75, 15), (Rgb{0, 0, 0}));
  // The half-size mask covers both pixels.
  EXPECT_NEAR(d.pixmap.pixel(25, 50)[0], 127, 2);
  EXPECT_NEAR(d.pixmap.pixel(75, 50)[0], 127, 2);
  // Half the opacity again under /ca 0.5.
  EXPECT_NEAR(d.pixmap.pixel(25, 85)[0], 191, 2);
  EXPECT_NEAR(d.pixmap.pixel(75, 85)[0], 127, 2);
}

// A stencil mask paints its 0 samples with the fill colour, with the
// colour's opacity, and nothing elsewhere.
TEST(Image, StencilPaintsWithTheFillColour) {
  PdfBuilder builder;
  builder.add_page(
      "1 0 0 rg q 100 0 0 50 0 50 cm BI /W 2 /H 1 /IM true ID \x40 EI Q "
      "/H gs q 100 0 0 50 0 0 cm BI /W 2 /H 1 /IM true ID \x40 EI Q",
      "/MediaBox [0 0 100 100] /Resources << /ExtGState << /H << /ca 0.5 >> >> >>");
  const test::Rendered d = draw(builder);
  EXPECT_EQ(d.pixmap.pixel(25, 25), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.pixmap.pixel(75, 25), (Rgb{255, 255, 255}));
  EXPECT_EQ(d.pixmap.pixel(25, 75), (Rgb{255, 127, 127}));
  EXPECT_EQ(d.pixmap.pixel(75, 75), (Rgb{255, 255, 255}));
}

// A Type3 glyph drawn from an image mask shows at the glyph's place.
TEST(Image, ImagesInsideType3Glyphs) {
  PdfBuilder builder;
  const auto proc =
      builder.add_stream("<< >>", "1000 0 0 0 1000 1000 d1 1000 0 0 1000 0 0 cm BI /W 1 /H 1 /IM true ID \x00 EI");
  const auto font = builder.add(
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/CharProcs << /a " +
      ref(proc) +
      " >> /Encoding << /Differences [97 /a] >> "
      "/FirstChar 97 /LastChar 97 /Widths [1000] >>");
  builder.add_page("0 0 1 rg BT /T 20 Tf 40 40 Td (a) Tj ET",
                   "/MediaBox [0 0 100 100] /Resources << /Font << /T " + ref(font) + " >> >>");
  const test::Rendered d = draw(builder);
  EXPECT_EQ(d.pixmap.pixel(50, 50), (Rgb{0, 0, 255}));
  EXPECT_EQ(d.pixmap.pixel(30, 50), (Rgb{255, 255, 255}));
  EXPECT_EQ(d.pixmap.pixel(70, 50), (Rgb{255, 255, 255}));
}

// An image wider than any surface, drawn at full size, cannot be drawn and
// says so; the page around it is drawn.
TEST(Image, OverTheSurfaceLimitIsSkippedWithAWarning) {
  PdfBuilder builder;
  const auto wide = builder.add(image("<< /Width 70000 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", {}));
  builder.add_page("1 0 0 rg 0 0 100 100 re f 70000 0 0 1 -1000 50 cm /W Do",
                   "/MediaBox [0 0 100 100] /Resources << /XObject << /W " + ref(wide) + " >> >>");
  const test::Rendered d = draw(builder);
  EXPECT_TRUE(
      d.warned("Image resampling exceeded its buffer limit and the original resolution cannot fit the "
               "backend; image skipped"));
  EXPECT_EQ(d.pixmap.pixel(50, 49), (Rgb{255, 0, 0}));
}

// A kB figure of /proc/self/status ("VmHWM", "VmRSS").
std::uint64_t status_kb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1));
  }
  return 0;
}

// A 12,000 × 12,000 RGB JPEG (432 MB of pixels in full) drawn over a
// letter page at 72 dpi decodes at an eighth and draws within a small
// memory bound: the child's peak resident memory is measured around the
// render.
TEST(Image, HugeJpegOnASmallPageDecodesSmall) {
  testkit::JpegSpec spec;
  spec.width = 12000;
  spec.height = 12000;
  spec.quality = 50;
  const base::ByteVec jpeg = testkit::make_jpeg(spec, [&](std::uint32_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      out[x * 3] = static_cast<std::uint8_t>(x / 47);
      out[x * 3 + 1] = static_cast<std::uint8_t>(y / 47);
      out[x * 3 + 2] = 128;
    }
  });
  PdfBuilder builder;
  const auto im = builder.add(
      image("<< /Width 12000 /Height 12000 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>", jpeg));
  builder.add_page("612 0 0 792 0 0 cm /Im Do",
                   "/MediaBox [0 0 612 792] /Resources << /XObject << /Im " + ref(im) + " >> >>");
  const auto doc = builder.document();
  const testkit::ProcessResult result = testkit::run_in_child([&] {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::uint64_t before = status_kb("VmRSS");
    const auto page = test::render_page(*doc, 0, 72);
    const std::uint64_t peak = status_kb("VmHWM");
    // The blue channel is constant, red and green follow x and y.
    const std::uint8_t* corner = page->at(600, 780);
    return std::to_string(peak - std::min(peak, before)) + " " + std::to_string(corner[0]) + " " +
           std::to_string(corner[1]) + " " + std::to_string(corner[2]);
  });
  ASSERT_TRUE(result.ok()) << result.describe();
  std::uint64_t peak_kb = 0;
  int r = 0, g = 0, b = 0;
  std::istringstream(result.out) >> peak_kb >> r >> g >> b;
  std::cout << "[ memory   ] peak growth " << peak_kb / 1024 << " MiB\n";
  EXPECT_NEAR(b, 128, 6);
  EXPECT_GT(r, 200);
  EXPECT_GT(g, 200);
  // Under the sanitizers allocations are padded and kept in quarantine.
  if (testkit::address_space_cap_applies()) {
    EXPECT_LT(peak_kb, 64u * 1024);
  }
}

// The limits the renderer checks images against, one row per case.
TEST(ImageLimits, BufferLengthsAndDownsampleTargets) {
  using detail::backend_buffer_len;
  using detail::image_buffer_len;
  using detail::resample_target;
  // 2^28 pixels pass, 20000 × 20000 do not.
  EXPECT_EQ(image_buffer_len(16384, 16384, 1), std::size_t{1} << 28);
  EXPECT_FALSE(image_buffer_len(20000, 20000, 1));
  // Zero sides and channel counts other than 1, 3 and 4 give none.
  EXPECT_FALSE(image_buffer_len(0, 10, 3));
  EXPECT_FALSE(image_buffer_len(10, 10, 2));
  // A side beyond what a cairo surface holds fits the budget, not the backend.
  EXPECT_EQ(image_buffer_len(70000, 10, 4), 2800000u);
  EXPECT_FALSE(backend_buffer_len(70000, 10, 4));
  // Half size on both axes: ceil(w / 2) × ceil(h / 2).
  EXPECT_EQ(resample_target(101, 51, 0.5, 0.5), (std::pair<std::uint32_t, std::uint32_t>{51, 26}));
  // Half the width and double the height: both axes follow the device.
  EXPECT_EQ(resample_target(100, 20000, 0.5, 2), (std::pair<std::uint32_t, std::uint32_t>{50, 32767}));
  // Drawn larger: no downsampling.
  EXPECT_EQ(resample_target(100, 100, 1.5, 3), (std::pair<std::uint32_t, std::uint32_t>{100, 100}));
}

}  // namespace
}  // namespace vl::quenby
