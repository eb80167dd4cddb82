// ICCBased spaces made from profiles lcms2 writes, and from profiles whose
// header names a colour space the program does not know; a page's ICCBased
// fill in a text pass and in a painting pass over one cache.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "colour/icc_space.hpp"
#include "trace_support.hpp"

namespace vl::interp::detail {
namespace {

base::ByteVec saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  EXPECT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
  base::ByteVec bytes(size);
  EXPECT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
  cmsCloseProfile(profile);
  return bytes;
}

base::ByteVec srgb_profile() { return saved(cmsCreate_sRGBProfile()); }

base::ByteVec gray_profile() {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
  cmsFreeToneCurve(gamma);
  return saved(profile);
}

// An RGB profile that is not sRGB: Adobe RGB's primaries with gamma 1.8.
base::ByteVec wide_rgb_profile() {
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
  cmsFreeToneCurve(gamma);
  return saved(profile);
}

// An RGB profile of sRGB's D65 white and primaries (the red's moved by
// `red_shift`) with a pure gamma curve, or sRGB's own curve for gamma 0.
base::ByteVec srgb_like_profile(double gamma, double red_shift) {
  const cmsCIExyYTRIPLE primaries = {{0.64 + red_shift, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  const double srgb_curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = gamma > 0 ? cmsBuildGamma(nullptr, gamma) : cmsBuildParametricToneCurve(nullptr, 4, srgb_curve);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsCIExyY d65;
  cmsWhitePointFromTemp(&d65, 6504);
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  return saved(profile);
}

// The profile with its header's colour-space field (bytes 16 to 19) set.
base::ByteVec with_colour_space(base::ByteVec profile, std::uint32_t signature) {
  for (int i = 0; i < 4; ++i) profile[16 + i] = static_cast<std::uint8_t>(signature >> (24 - 8 * i));
  return profile;
}

struct IccCase {
  const char* what;
  base::ByteVec profile;
  std::size_t components;
  bool usable;
};

TEST(IccSpace, IsMadeOnlyForProfilesOfAKnownSpaceWithTheRightComponents) {
  const IccCase cases[] = {
      {"sRGB", srgb_profile(), 3, true},
      {"sRGB read as one component", srgb_profile(), 1, false},
      {"gray", gray_profile(), 1, true},
      {"gray read as four components", gray_profile(), 4, false},
      // Signatures past lcms2's enumeration: 0xAEB8BDDF, and all bits set.
      {"unknown space", with_colour_space(srgb_profile(), 0xAEB8BDDFu), 3, false},
      {"all bits set", with_colour_space(gray_profile(), 0xFFFFFFFFu), 1, false},
      {"not a profile", base::to_vec("not a profile"), 3, false},
  };
  for (const IccCase& c : cases) {
    const auto space = make_icc_space(c.profile, c.components, {});
    EXPECT_EQ(space != nullptr, c.usable) << c.what;
    if (!space) continue;
    const float white[3] = {1, 1, 1};
    const Rgb rgb = space->to_rgb(white);
    EXPECT_NEAR(rgb.red, 1, 0.01) << c.what;
    EXPECT_NEAR(rgb.green, 1, 0.01) << c.what;
    EXPECT_NEAR(rgb.blue, 1, 0.01) << c.what;
  }
}

// Images convert their bytes a row of runs at a time: every pixel must come
// out as it does converted on its own, across runs of any length, slices
// and colours that differ in one component only.
TEST(IccSpace, ImageBytesConvertAsEachPixelAlone) {
  struct Case {
    const char* what;
    base::ByteVec profile;
    std::size_t components;
  };
  const Case cases[] = {{"gray", gray_profile(), 1}, {"wide RGB", wide_rgb_profile(), 3}};
  for (const Case& c : cases) {
    const auto space = make_icc_space(c.profile, c.components, {});
    ASSERT_TRUE(space) << c.what;
    base::ByteVec in;
    std::uint32_t state = 7;
    while (in.size() < 10000 * c.components) {
      state = state * 1664525u + 1013904223u;
      const std::size_t run = 1 + (state >> 8) % 40;
      std::uint8_t colour[3] = {static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
                                static_cast<std::uint8_t>(state >> 8)};
      for (std::size_t i = 0; i < run; ++i) {
        // Now and then the last component steps by one inside the run.
        if (i == run / 2 && run % 3 == 0) ++colour[c.components - 1];
        in.insert(in.end(), colour, colour + c.components);
      }
    }
    const std::size_t pixels = in.size() / c.components;
    base::ByteVec together(pixels * 3);
    ASSERT_TRUE(space->convert_bytes(in, together)) << c.what;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
      std::uint8_t alone[3];
      ASSERT_TRUE(space->convert_bytes(std::span(in.data() + i * c.components, c.components), alone));
      differing += !std::equal(alone, alone + 3, together.data() + i * 3);
    }
    EXPECT_EQ(differing, 0u) << c.what;
  }
}

// Image bytes of a profile that is sRGB, to within a level, are sRGB
// already and come back as they are; others are converted.
TEST(IccSpace, SrgbProfilesLeaveImageBytesAsTheyAre) {
  struct Case {
    const char* what;
    base::ByteVec profile;
    bool unchanged;
  };
  const Case cases[] = {
      {"sRGB", srgb_profile(), true},
      {"sRGB with its red barely moved", srgb_like_profile(0, 0.0004), true},
      {"sRGB's primaries with gamma 2.2", srgb_like_profile(2.2, 0), false},
      {"sRGB with its red moved a few levels", srgb_like_profile(0, 0.002), false},
      {"sRGB with its red moved visibly", srgb_like_profile(0, 0.02), false},
      {"wide RGB", wide_rgb_profile(), false},
  };
  base::ByteVec in;
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        in.insert(in.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
      }
    }
  }
  for (const Case& c : cases) {
    const auto space = make_icc_space(c.profile, 3, {});
    ASSERT_TRUE(space) << c.what;
    base::ByteVec out(in.size());
    ASSERT_TRUE(space->convert_bytes(in, out)) << c.what;
    EXPECT_EQ(out == in, c.unchanged) << c.what;
  }
}

// A text pass reads no profile and leaves no colour space in the cache, so
// the painting pass after it, on the same cache, still converts with the
// profile.
TEST(IccSpace, ATextPassLeavesThePaintingPassItsProfile) {
  testkit::PdfBuilder builder;
  const base::ByteVec profile = wide_rgb_profile();
  const cos::ObjectId icc =
      builder.add_stream("<< /N 3 >>", std::string_view(reinterpret_cast<const char*>(profile.data()), profile.size()));
  const cos::ObjectId space = builder.add("[/ICCBased " + std::to_string(icc.number) + " 0 R]");
  builder.add_page(
      "/CS0 cs 0.5 0.5 0.5 sc 0 0 10 10 re f",
      "/MediaBox [0 0 200 200] /Resources << /ColorSpace << /CS0 " + std::to_string(space.number) + " 0 R >> >>");
  const auto doc = builder.document();
  const Page& page = *doc->page(0);
  Cache cache;
  const auto run = [&](bool colours) {
    Settings settings;
    settings.colours = colours;
    settings.glyph_outlines = colours;
    Context context(*doc, page.initial_transform(), cos::Rect{0, 0, page.width, page.height}, cache, settings);
    TraceDevice device;
    draw_page_annotations(page, context, device);
    return device.text();
  };
  const std::string device_grey = test::trace_content("0.5 0.5 0.5 rg 0 0 10 10 re f").text;
  const std::string text_pass = run(false);
  const std::string painting_pass = run(true);
  EXPECT_EQ(text_pass, device_grey);
  EXPECT_NE(painting_pass, device_grey);
  EXPECT_EQ(painting_pass, test::trace_page(*doc).text);
}

}  // namespace
}  // namespace vl::interp::detail
