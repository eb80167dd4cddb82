// DCT decoding of JPEG data made by libjpeg-turbo's encoder: stored colour
// spaces and the markers and parameters that decide their conversion,
// scaled decoding, damaged and hostile data.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/dct.hpp"
#include "refusals.hpp"
#include "testkit/child_process.hpp"
#include "testkit/jpeg_samples.hpp"

namespace vl::imaging {
namespace {

using testkit::JpegSpec;

// The largest difference between every decoded pixel and one colour.
int largest_difference(const SampleImage& image, const std::vector<std::uint8_t>& colour) {
  int largest = 0;
  for (std::size_t i = 0; i < image.samples.size(); ++i)
    largest = std::max(largest, std::abs(image.samples[i] - colour[i % image.components]));
  return largest;
}

bool mentions(const std::vector<std::string>& warnings, const std::string& text) {
  for (const auto& w : warnings)
    if (w.find(text) != std::string::npos) return true;
  return false;
}

TEST(Dct, StoredColourSpacesComeOutAsGreyRgbOrCmyk) {
  struct Case {
    const char* what;
    JpegSpec spec;
    std::vector<std::uint8_t> pixel;
    std::optional<int> color_transform;
    DctColour colour;
    bool adobe;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      // Grey.
      {"grey",
       {.components = 1, .input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE},
       {90},
       {},
       DctColour::Gray,
       false,
       {90}},
      // RGB stored as YCbCr with a JFIF marker: converted back.
      {"JFIF YCbCr", {.jfif_marker = true}, {200, 40, 90}, {}, DctColour::Rgb, false, {200, 40, 90}},
      // RGB stored as RGB, an Adobe marker saying "no transform".
      {"Adobe RGB", {.stored = JCS_RGB, .adobe_marker = true}, {200, 40, 90}, {}, DctColour::Rgb, false, {200, 40, 90}},
      // The Adobe marker wins over /ColorTransform.
      {"Adobe RGB, ColorTransform 1",
       {.stored = JCS_RGB, .adobe_marker = true},
       {200, 40, 90},
       1,
       DctColour::Rgb,
       false,
       {200, 40, 90}},
      // RGB stored as RGB with no marker at all: /ColorTransform 0 says so.
      {"bare RGB, ColorTransform 0", {.stored = JCS_RGB}, {200, 40, 90}, 0, DctColour::Rgb, false, {200, 40, 90}},
      // YCbCr without markers: /ColorTransform 1 converts.
      {"bare YCbCr, ColorTransform 1", {}, {200, 40, 90}, 1, DctColour::Rgb, false, {200, 40, 90}},
      // CMYK with an Adobe marker: handed over as stored, flagged inverted.
      {"Adobe CMYK",
       {.components = 4, .input = JCS_CMYK, .stored = JCS_CMYK, .adobe_marker = true},
       {10, 200, 30, 240},
       {},
       DctColour::Cmyk,
       true,
       {10, 200, 30, 240}},
      // YCCK with an Adobe marker: converted back to CMYK.
      {"Adobe YCCK",
       {.components = 4, .input = JCS_CMYK, .stored = JCS_YCCK, .adobe_marker = true},
       {10, 200, 30, 240},
       {},
       DctColour::Cmyk,
       true,
       {10, 200, 30, 240}},
      // YCCK without a marker: /ColorTransform 1 says it is YCCK.
      {"bare YCCK, ColorTransform 1",
       {.components = 4, .input = JCS_CMYK, .stored = JCS_YCCK},
       {10, 200, 30, 240},
       1,
       DctColour::Cmyk,
       false,
       {10, 200, 30, 240}},
      // CMYK without a marker: not inverted, not converted.
      {"bare CMYK",
       {.components = 4, .input = JCS_CMYK, .stored = JCS_CMYK},
       {10, 200, 30, 240},
       {},
       DctColour::Cmyk,
       false,
       {10, 200, 30, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto data = testkit::solid_jpeg(c.spec, c.pixel);
    DctParams params;
    params.color_transform = c.color_transform;
    const auto decoded = decode_dct(data, params);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const DctImage& d = decoded.value();
    EXPECT_EQ(d.colour, c.colour);
    EXPECT_EQ(d.adobe_inverted, c.adobe);
    EXPECT_EQ(d.image.components, c.expected.size());
    EXPECT_EQ(d.image.width, c.spec.width);
    EXPECT_EQ(d.image.height, c.spec.height);
    EXPECT_LE(largest_difference(d.image, c.expected), 3);
    EXPECT_TRUE(d.warnings.empty());
  }
}

TEST(Dct, ColorTransformIsObeyedWithoutMarkers) {
  // RGB stored without conversion, read as YCbCr because /ColorTransform
  // says so: the colours change, which shows the parameter reached the
  // decoder.
  const JpegSpec spec{.stored = JCS_RGB};
  const auto data = testkit::solid_jpeg(spec, {200, 40, 90});
  DctParams params;
  params.color_transform = 1;
  const auto decoded = decode_dct(data, params);
  ASSERT_TRUE(decoded.ok());
  EXPECT_GT(largest_difference(decoded.value().image, {200, 40, 90}), 50);
}

TEST(Dct, ScaledDecodingCoversTheHint) {
  struct Case {
    DecodeHint hint;
    std::uint32_t denominator, width, height;
  };
  const Case cases[] = {
      {{0, 0}, 1, 100, 60},     // no hint: full resolution
      {{100, 60}, 1, 100, 60},  // drawn at full size
      {{50, 30}, 2, 50, 30},    // exactly half
      {{49, 20}, 2, 50, 30},    // a quarter (25 wide) would not cover 49
      {{26, 15}, 2, 50, 30},    // a quarter is 25 wide: one short
      {{25, 15}, 4, 25, 15},    // a quarter covers it
      {{10, 5}, 8, 13, 8},      // an eighth, rounded up
      {{1, 1}, 8, 13, 8},       // never below an eighth
      {{400, 1}, 1, 100, 60},   // one side larger than the image
  };
  const JpegSpec spec{.width = 100, .height = 60};
  const auto data = testkit::make_jpeg(spec, [&](std::uint32_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      out[x * 3] = static_cast<std::uint8_t>(x * 2);
      out[x * 3 + 1] = static_cast<std::uint8_t>(y * 4);
      out[x * 3 + 2] = 128;
    }
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hint.width) + "x" + std::to_string(c.hint.height));
    DctParams params;
    params.hint = c.hint;
    const auto decoded = decode_dct(data, params);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().scale_denominator, c.denominator);
    EXPECT_EQ(decoded.value().image.width, c.width);
    EXPECT_EQ(decoded.value().image.height, c.height);
    EXPECT_EQ(decoded.value().full_width, 100u);
    EXPECT_EQ(decoded.value().full_height, 60u);
    // The gradient survives the scaling: the centre pixel's red is the red
    // of the full image at the same place.
    const SampleImage& image = decoded.value().image;
    const std::size_t centre = (std::size_t{image.height / 2} * image.width + image.width / 2) * 3;
    const double x = (image.width / 2 + 0.5) * 100.0 / image.width - 0.5;
    EXPECT_NEAR(image.samples[centre], x * 2, 6);
  }
}

TEST(Dct, CutOffDataGivesWhatDecodedWithAWarning) {
  const JpegSpec spec{.width = 64, .height = 64};
  const auto whole = testkit::make_jpeg(spec, [&](std::uint32_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < spec.width; ++x)
      out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = static_cast<std::uint8_t>((x ^ y) * 4);
  });
  const auto full = decode_dct(whole, {});
  ASSERT_TRUE(full.ok());
  const base::ByteVec cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 6 / 10));
  const auto decoded = decode_dct(cut, {});
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded.value().image.height, 64u);
  EXPECT_TRUE(mentions(decoded.value().warnings, "cut off"));
  // The first rows are there, as in the whole image.
  EXPECT_TRUE(std::equal(full.value().image.samples.begin(), full.value().image.samples.begin() + 64 * 3 * 8,
                         decoded.value().image.samples.begin()));
}

TEST(Dct, UnreadableOrHostileDataFails) {
  const JpegSpec small{.width = 16, .height = 16};
  auto huge = testkit::solid_jpeg(small, {1, 2, 3});
  // The frame header (after FF C0, its length and the precision) declares
  // 65500 × 65500: over the pixel budget, refused before any allocation.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xFF;
      huge[i + 6] = huge[i + 8] = 0xDC;
      break;
    }
  }
  Limits few_scans;
  few_scans.max_jpeg_scans = 3;
  Limits little_memory;
  little_memory.max_codec_memory = 1 << 20;
  const JpegSpec progressive{.width = 1024, .height = 1024, .progressive = true};
  const auto progressive_data = testkit::solid_jpeg(progressive, {9, 9, 9});
  fixtures::expect_refusals(
      {
          {"no data", {}, {}, ImageError::Kind::Corrupt},
          {"not a JPEG", base::to_vec("GIF89a and more bytes"), {}, ImageError::Kind::Corrupt},
          {"65500 x 65500 frame", huge, {}, ImageError::Kind::OverLimit},
          // simple progression has about ten scans
          {"too many scans", progressive_data, few_scans, ImageError::Kind::OverLimit},
          // a progressive image keeps all its coefficients: 6 MB here
          {"coefficients over the memory limit", progressive_data, little_memory, ImageError::Kind::OverLimit},
      },
      [](const base::ByteVec& data, const Limits& limits) { return decode_dct(data, {}, limits); });
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
std::uint64_t status_kb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1));
  return 0;
}

TEST(Dct, HugeImageDecodesAtAnEighthInLittleMemory) {
  // 12,000 × 12,000 pixels of RGB: 432 MB decoded at full size.
  const JpegSpec spec{.width = 12000, .height = 12000, .quality = 50};
  const auto data = testkit::make_jpeg(spec, [&](std::uint32_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      out[x * 3] = static_cast<std::uint8_t>(x / 47);
      out[x * 3 + 1] = static_cast<std::uint8_t>(y / 47);
      out[x * 3 + 2] = static_cast<std::uint8_t>(((x / 600) ^ (y / 600)) & 1 ? 220 : 30);
    }
  });
  // Drawn at 1,500 × 1,500 device pixels (a page at 72 dpi).
  const auto result = testkit::run_in_child([&]() -> std::string {
    const std::uint64_t before = status_kb("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    DctParams params;
    params.hint = {1500, 1500};
    const auto decoded = decode_dct(data, params);
    if (!decoded.ok()) return "error " + decoded.error().text();
    const std::uint64_t peak = status_kb("VmHWM");
    return std::to_string(decoded.value().image.width) + "x" + std::to_string(decoded.value().image.height) + " " +
           std::to_string(peak > before ? (peak - before) / 1024 : 0);
  });
  ASSERT_TRUE(result.ok()) << result.describe() << " " << result.out;
  std::istringstream report(result.out);
  std::string size;
  std::uint64_t grown_mb = 0;
  report >> size >> grown_mb;
  EXPECT_EQ(size, "1500x1500");
  RecordProperty("peak_growth_mb", static_cast<int>(grown_mb));
  // The 1500 × 1500 RGB result is 6.4 MB; the decoder's own rows at an
  // eighth add little. Sanitizers keep freed memory, so the bound is only
  // checked without them.
  if (testkit::address_space_cap_applies()) {
    EXPECT_LE(grown_mb, 32u) << "peak grew by " << grown_mb << " MB";
  }
}

}  // namespace
}  // namespace vl::imaging
