// One-bit stencil masks drawn smaller than themselves: every device pixel
// the mask covers is the share of its area over the mask that paints, at
// several scales and offsets, odd sizes, /Decode [1 0] and fax data that
// ends early; drawn larger or at their own size they keep their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pixmap.hpp"
#include "testkit/fax_samples.hpp"
#include "testkit/pdf_builder.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::quenby {
namespace {

using testkit::PdfBuilder;

constexpr int kPage = 200;  // points, and pixels at 72 dpi

// Which mask pixels paint, row by row.
struct Paint {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<bool> painted;

  bool at(std::uint32_t x, std::uint32_t y) const { return painted[std::size_t{y} * width + x]; }
};

// The mask's samples as given: a 0 bit paints, or a 1 bit when inverted.
Paint paint_of(const imaging::BilevelImage& samples, bool inverted) {
  Paint p{samples.width, samples.height, {}};
  for (std::uint32_t y = 0; y < samples.height; ++y) {
    for (std::uint32_t x = 0; x < samples.width; ++x) {
      const bool one = samples.rows[y * samples.stride() + x / 8] & (0x80 >> (x % 8));
      p.painted.push_back(one == inverted);
    }
  }
  return p;
}

// The overlaps of source pixel s (of `source`) with the pixels of a side
// of `target` pixels stretched over it, in units of 1/target of a source
// pixel: (target pixel, length) for the one or two it falls in.
std::vector<std::pair<std::uint32_t, std::uint64_t>> overlaps(std::uint32_t s, std::uint32_t source,
                                                              std::uint32_t target) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> out;
  const std::uint64_t from = std::uint64_t{s} * target;
  const std::uint64_t to = from + target;
  for (std::uint64_t t = from / source; t < target && t * source < to; ++t) {
    const std::uint64_t a = std::max(from, t * source);
    const std::uint64_t b = std::min(to, (t + 1) * source);
    if (b > a) out.emplace_back(static_cast<std::uint32_t>(t), b - a);
  }
  return out;
}

// What the device pixels of a mask drawn tw × th pixels large show in
// black over white, row by row: the share of each one's area over the
// mask that paints, or (drawn larger) the mask pixel under its centre.
std::vector<int> expected_grays(const Paint& paint, std::uint32_t tw, std::uint32_t th) {
  std::vector<int> out(std::size_t{tw} * th);
  if (tw > paint.width || th > paint.height) {
    for (std::uint32_t j = 0; j < th; ++j) {
      for (std::uint32_t i = 0; i < tw; ++i) {
        const auto sx = static_cast<std::uint32_t>((i + 0.5) * paint.width / tw);
        const auto sy = static_cast<std::uint32_t>((j + 0.5) * paint.height / th);
        out[std::size_t{j} * tw + i] = paint.at(sx, sy) ? 0 : 255;
      }
    }
    return out;
  }
  std::vector<std::uint64_t> painted(out.size()), area(out.size());
  for (std::uint32_t sy = 0; sy < paint.height; ++sy) {
    for (const auto& [j, h] : overlaps(sy, paint.height, th)) {
      for (std::uint32_t sx = 0; sx < paint.width; ++sx) {
        for (const auto& [i, w] : overlaps(sx, paint.width, tw)) {
          const std::size_t at = std::size_t{j} * tw + i;
          area[at] += w * h;
          painted[at] += paint.at(sx, sy) ? w * h : 0;
        }
      }
    }
  }
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k] = 255 - static_cast<int>((painted[k] * 255 + area[k] / 2) / area[k]);
  }
  return out;
}

// The mask drawn in black with its image space at (x, y) and size w × h in
// points; the page's pixels each against expected_grays over every pixel
// the mask's box touches. Returns how many are off by more than 1.
std::size_t wrong_pixels(const std::string& mask_dict, const base::ByteVec& data, const Paint& paint, double x,
                         double y, double w, double h) {
  PdfBuilder builder;
  cos::Dictionary dict = testkit::cos_dictionary(mask_dict);
  dict.set("Subtype", cos::Object::name("Image"));
  const auto im = builder.add(cos::Object(cos::Stream(std::move(dict), data)));
  char cm[160];
  std::snprintf(cm, sizeof cm, "0 g %.4f 0 0 %.4f %.4f %.4f cm /Im Do", w, h, x, y);
  builder.add_page(cm,
                   "/MediaBox [0 0 200 200] /Resources << /XObject << /Im " + std::to_string(im.number) + " 0 R >> >>");
  const test::Rendered d = test::render_with_warnings(*builder.document(), 0, 72);
  EXPECT_EQ(d.pixmap.width, kPage);
  const int x0 = static_cast<int>(std::floor(x));
  const int x1 = static_cast<int>(std::ceil(x + w));
  const int y0 = static_cast<int>(std::floor(kPage - y - h));
  const int y1 = static_cast<int>(std::ceil(kPage - y));
  const std::vector<int> grays =
      expected_grays(paint, static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0));
  std::size_t wrong = 0;
  for (int py = 0; py < d.pixmap.height; ++py) {
    for (int px = 0; px < d.pixmap.width; ++px) {
      const bool inside = px >= x0 && px < x1 && py >= y0 && py < y1;
      const int want = inside ? grays[static_cast<std::size_t>(py - y0) * (x1 - x0) + (px - x0)] : 255;
      const test::Rgb got = d.pixmap.pixel(px, py);
      const bool off = std::abs(got[0] - want) > 1 || got[0] != got[1] || got[1] != got[2];
      if (off && wrong < 5) ADD_FAILURE() << "pixel " << px << "," << py << " is " << got[0] << ", not " << want;
      wrong += off ? 1 : 0;
    }
  }
  return wrong;
}

struct MaskCase {
  const char* comment;
  std::uint32_t width, height;  // of the mask
  double x, y, w, h;            // where it is drawn, in points
  bool inverted;                // /Decode [1 0]
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.comment; }

class StencilCoverage : public ::testing::TestWithParam<MaskCase> {};

TEST_P(StencilCoverage, EachPixelIsTheShareOfItsAreaThatPaints) {
  const MaskCase& c = GetParam();
  const imaging::BilevelImage samples = testkit::bilevel_shapes(c.width, c.height, c.width * 31 + c.height);
  std::string dict = "<< /Width " + std::to_string(c.width) + " /Height " + std::to_string(c.height) +
                     " /ImageMask true" + (c.inverted ? " /Decode [1 0]" : "") + " >>";
  EXPECT_EQ(wrong_pixels(dict, samples.rows, paint_of(samples, c.inverted), c.x, c.y, c.w, c.h), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, StencilCoverage,
    ::testing::Values(MaskCase{"shrunk about three times, odd sides", 301, 157, 40, 30, 101, 53, false},
                      MaskCase{"shrunk unevenly from a fractional offset", 257, 199, 10.3, 20.6, 77.4, 61.2, false},
                      MaskCase{"shrunk by a third: source pixels cut by box edges", 151, 91, 30.2, 40.6, 100.7, 61,
                               false},
                      MaskCase{"shrunk on one axis only", 150, 40, 60, 60, 50, 40, false},
                      MaskCase{"shrunk to one pixel", 31, 17, 100, 100, 1, 1, false},
                      MaskCase{"shrunk, painting its 1 bits through /Decode [1 0]", 201, 99, 0, 0, 67, 33, true},
                      MaskCase{"a page-wide mask shrunk tenfold", 1999, 1003, 0, 50, 200, 100, false},
                      MaskCase{"at exactly its own size", 63, 41, 5, 7, 63, 41, false},
                      MaskCase{"scaled up: each mask pixel a block", 13, 9, 20, 20, 91, 45, false}));

// A scanned page drawn small: paper in whole rows and in long runs within
// rows, marks in a few blocks between, with paper of 0 bits or of 1 bits
// (then the bits past a row's width are 1 too) and either bit painting.
TEST(StencilCoverage, MostlyPaperOfEitherBit) {
  imaging::BilevelImage scan = testkit::bilevel_shapes(1203, 901, 7);
  for (std::uint32_t y = 0; y < scan.height; ++y) {
    for (std::uint32_t x = 0; x < scan.width; ++x) {
      if ((y / 100) % 3 == 1 && (x / 150) % 3 == 1) continue;
      scan.rows[y * scan.stride() + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  for (const bool paper_of_ones : {false, true}) {
    imaging::BilevelImage bits = scan;
    if (paper_of_ones) {
      for (std::uint8_t& b : bits.rows) b = static_cast<std::uint8_t>(~b);
    }
    for (const bool inverted : {false, true}) {
      SCOPED_TRACE(std::string(paper_of_ones ? "paper of 1 bits" : "paper of 0 bits") +
                   (inverted ? ", 1 bits paint" : ", 0 bits paint"));
      const std::string dict =
          std::string("<< /Width 1203 /Height 901 /ImageMask true") + (inverted ? " /Decode [1 0]" : "") + " >>";
      EXPECT_EQ(wrong_pixels(dict, bits.rows, paint_of(bits, inverted), 10.5, 20.25, 120.3, 90.1), 0u);
    }
  }
}

// Fax data cut short: the rows it reaches as the decoder gave them, the
// rest under the declared height blank paper that paints nothing.
TEST(StencilCoverage, FaxDataEndingEarlyLeavesTheRestUnpainted) {
  const imaging::BilevelImage picture = testkit::bilevel_shapes(303, 240, 5);
  testkit::ScratchDir dir;
  const testkit::FaxLayout g4{"g4", COMPRESSION_CCITTFAX4, 0, -1, {}};
  auto data = testkit::encode_with_libtiff(picture, g4, dir.path() / "g4.tif");
  ASSERT_TRUE(data);
  data->resize(data->size() / 2);
  imaging::CcittParams params;
  params.k = -1;
  params.columns = 303;
  const auto decoded = imaging::decode_ccitt(*data, params);
  ASSERT_TRUE(decoded.ok());
  imaging::BilevelImage rows = decoded->image;
  ASSERT_GT(rows.height, 0u);
  ASSERT_LT(rows.height, 240u);
  rows.rows.resize(rows.stride() * 240, 0xff);
  rows.height = 240;
  const std::string dict =
      "<< /Width 303 /Height 240 /ImageMask true /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 303 >> >>";
  EXPECT_EQ(wrong_pixels(dict, *data, paint_of(rows, false), 20, 20, 101, 80), 0u);
}

}  // namespace
}  // namespace vl::quenby
