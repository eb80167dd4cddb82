/*
 * Checks an ICC profile built in memory at three depths: the number conversion, the bytes of
 * single tags and of the whole sRGB profile, and the colours it yields once Little CMS has parsed
 * it. The layout tests read fields straight from the byte vector through two small helpers, so
 * they need no profile parser. The tests share no state.
 */
#include "preflight/icc.hpp"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstring>

namespace vl::preflight::icc {
namespace {

// Reads four bytes, most significant first: 00 00 09 DC gives 2524. The shifted bytes are widened
// to unsigned first, since 0x80 or more shifted by 24 as an int would reach the sign bit. The
// caller must make sure that at + 3 lies inside the vector.
std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::uint16_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// The value is scaled by 65536 and rounded: 0.9642 becomes 63189.8, then 63190, which is 0xF6D6.
// The lowest result is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(Icc, FixedPointRoundsHalvesAwayAndSaturates) {
  struct Case {
    double x;
    std::int32_t want;
  } cases[] = {
      {0.9642, 0x0000F6D6},      // D50 X
      {0.8249, 0x0000D32D},      // D50 Z
      {1.0, 0x00010000},         //
      {0.5 / 65536.0, 1},        // half rounds away from zero
      {-0.5 / 65536.0, -1},      //
      {1e12, 2147483647},        // saturates
      {-1e12, -2147483647 - 1},  //
      {std::nan(""), 0},         //
  };
  for (const Case& c : cases) EXPECT_EQ(s15_fixed16(c.x), c.want) << c.x;
}

TEST(Icc, TagWritersHaveTheirFixedShapes) {
  const auto xyz = xyz_tag(0.4361, 0.2225, 0.0139);
  ASSERT_EQ(xyz.size(), 20u);
  EXPECT_EQ(std::memcmp(xyz.data(), "XYZ \0\0\0\0", 8), 0);
  EXPECT_EQ(u32_at(xyz, 8), 0x00006FA4u);
  EXPECT_EQ(u32_at(xyz, 12), 0x000038F6u);
  EXPECT_EQ(u32_at(xyz, 16), 0x0000038Fu);

  const auto desc = desc_tag("abc");
  ASSERT_EQ(desc.size(), 3u + 91u);
  EXPECT_EQ(std::memcmp(desc.data(), "desc\0\0\0\0", 8), 0);
  EXPECT_EQ(u32_at(desc, 8), 4u);  // the terminator counts
  EXPECT_EQ(std::memcmp(desc.data() + 12, "abc\0", 4), 0);
  for (std::size_t i = 16; i < desc.size(); ++i) EXPECT_EQ(desc[i], 0) << i;
}

TEST(Icc, SrgbProfileLayout) {
  const auto p = build_srgb_icc();
  // An assertion, so that a wrong size ends the test before the fixed offsets below index the
  // vector.
  ASSERT_EQ(p.size(), 2524u);
  EXPECT_EQ(u32_at(p, 0), 0x000009DCu);
  EXPECT_EQ(u32_at(p, 8), 0x02100000u);
  EXPECT_EQ(std::memcmp(p.data() + 12, "mntrRGB XYZ ", 12), 0);
  EXPECT_EQ(std::memcmp(p.data() + 36, "acsp", 4), 0);
  for (std::size_t i = 84; i < 128; ++i) EXPECT_EQ(p[i], 0) << "profile id and reserved " << i;
  for (std::size_t i = 24; i < 36; ++i) EXPECT_EQ(p[i], 0) << "date " << i;
  EXPECT_EQ(u32_at(p, 128), 9u);
  // Tag data starts after the 128-byte header, the 4-byte count and nine 12-byte entries: 128 + 4
  // + 108 = 240. Offsets are rounded up to a multiple of four while sizes stay exact, so desc ends
  // at 346 and cprt starts at 348. The three curves share one block: 12 bytes and 1024 two-byte
  // entries make 2060, ending at 464 + 2060 = 2524.
  struct Entry {
    const char* sig;
    std::uint32_t offset, size;
  } table[] = {{"desc", 240, 106}, {"cprt", 348, 33},   {"wtpt", 384, 20},   {"rXYZ", 404, 20},  {"gXYZ", 424, 20},
               {"bXYZ", 444, 20},  {"rTRC", 464, 2060}, {"gTRC", 464, 2060}, {"bTRC", 464, 2060}};
  for (std::size_t i = 0; i < 9; ++i) {
    const std::size_t at = 132 + 12 * i;
    EXPECT_EQ(std::memcmp(p.data() + at, table[i].sig, 4), 0) << i;
    EXPECT_EQ(u32_at(p, at + 4), table[i].offset) << table[i].sig;
    EXPECT_EQ(u32_at(p, at + 8), table[i].size) << table[i].sig;
  }
  EXPECT_EQ(std::memcmp(p.data() + 464, "curv", 4), 0);
  EXPECT_EQ(u32_at(p, 472), 1024u);
  // Entries at the linear part's end, the power part's start and the ends.
  const std::pair<std::size_t, std::uint16_t> curve[] = {{0, 0},        {1, 5},       {10, 50},     {41, 203},
                                                         {42, 208},     {100, 634},   {512, 14057}, {1000, 62233},
                                                         {1022, 65389}, {1023, 65535}};
  for (const auto& [i, want] : curve) EXPECT_EQ(u16_at(p, 476 + 2 * i), want) << i;
  // Entry i - 1 lies at 474 + 2 * i, so each value is compared with its predecessor; equal
  // neighbours pass.
  for (std::size_t i = 1; i < 1024; ++i) EXPECT_LE(u16_at(p, 474 + 2 * i), u16_at(p, 476 + 2 * i)) << i;
  // A second build must give the same bytes, which a creation time in the date field would break.
  EXPECT_EQ(build_srgb_icc(), p);
}

TEST(Icc, LittleCmsOpensTheProfileAndTransformsWithIt) {
  const auto bytes = build_srgb_icc();
  cmsHPROFILE ours = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(cmsGetColorSpace(ours), cmsSigRgbData);
  EXPECT_EQ(cmsGetDeviceClass(ours), cmsSigDisplayClass);
  cmsHPROFILE reference = cmsCreate_sRGBProfile();
  // Both ends are sRGB, so a correct profile returns each colour almost unchanged; the check below
  // allows 3 of 255 steps per channel.
  cmsHTRANSFORM to_reference =
      cmsCreateTransform(ours, TYPE_RGB_8, reference, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
  ASSERT_NE(to_reference, nullptr);
  const std::array<std::array<std::uint8_t, 3>, 5> colours = {
      {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 128, 255}, {200, 150, 30}}};
  for (const auto& in : colours) {
    std::array<std::uint8_t, 3> out{};
    cmsDoTransform(to_reference, in.data(), out.data(), 1);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], in[c], 3) << int(in[0]) << "," << int(in[1]) << "," << int(in[2]);
  }
  cmsDeleteTransform(to_reference);
  cmsCloseProfile(reference);
  cmsCloseProfile(ours);
}

}  // namespace
}  // namespace vl::preflight::icc
