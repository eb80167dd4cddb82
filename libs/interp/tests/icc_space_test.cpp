// ICCBased spaces made from profiles lcms2 writes, and from profiles whose
// header names a colour space the program does not know.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdint>
#include <optional>

#include "colour/icc_space.hpp"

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

}  // namespace
}  // namespace vl::interp::detail
