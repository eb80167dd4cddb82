/*
 * Builds a small font atlas, turns it into bytes under a key, reads it back and compares the two,
 * first in memory and then through a folder on disk. build_two_fonts supplies the atlas for each
 * test, and expect_same_atlas judges a copy by its texture, its fonts and the widths it measures.
 * The refusal cases alter the bytes, the key, or the kept file's mode and place, and expect a null
 * atlas each time. Their byte offsets follow the saved layout, so a change of format has to be
 * matched here.
 */
#include "core/atlas_cache.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/atlas_texels.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop::theme {
namespace {

constexpr std::string_view kKey = "faces 1\nsizes 13 18\n";

// The built-in face at two sizes, the second merged with the first's
// glyphs at another size, built with one byte a texel.
void build_two_fonts(ImFontAtlas& atlas) {
  // GetTexDataAsAlpha8 builds the atlas on demand, so the fonts have to be added before it.
  // MergeMode adds to the font before it instead of starting a new one: the result is two fonts,
  // the second with two configs.
  ImFontConfig body;
  body.SizePixels = 13;
  atlas.AddFontDefault(&body);
  ImFontConfig title;
  title.SizePixels = 18;
  atlas.AddFontDefault(&title);
  ImFontConfig merged;
  merged.SizePixels = 26;
  merged.MergeMode = true;
  atlas.AddFontDefault(&merged);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
}

void expect_same_glyph(const ImFontGlyph& a, const ImFontGlyph& b) {
  EXPECT_EQ(a.Codepoint, b.Codepoint);
  EXPECT_EQ(a.Visible, b.Visible);
  EXPECT_EQ(a.Colored, b.Colored);
  const float from_a[] = {a.AdvanceX, a.X0, a.Y0, a.X1, a.Y1, a.U0, a.V0, a.U1, a.V1};
  const float from_b[] = {b.AdvanceX, b.X0, b.Y0, b.X1, b.Y1, b.U0, b.V0, b.U1, b.V1};
  // Compared exactly, as saving must not round. The number printed is the place in the arrays
  // above: field 0 is AdvanceX, field 5 is U0.
  for (std::size_t i = 0; i < std::size(from_a); ++i) EXPECT_EQ(from_a[i], from_b[i]) << "field " << i;
}

// Everything a frame draws text and lines with.
void expect_same_atlas(ImFontAtlas& kept, ImFontAtlas& built) {
  ASSERT_TRUE(kept.IsBuilt());
  const test::Picture picture = test::picture_of(kept);
  const test::Picture original = test::picture_of(built);
  EXPECT_EQ(picture.width, original.width);
  EXPECT_EQ(picture.height, original.height);
  EXPECT_TRUE(picture.texels == original.texels);
  EXPECT_EQ(kept.TexUvWhitePixel.x, built.TexUvWhitePixel.x);
  EXPECT_EQ(kept.TexUvWhitePixel.y, built.TexUvWhitePixel.y);
  EXPECT_EQ(std::memcmp(kept.TexUvLines, built.TexUvLines, sizeof(kept.TexUvLines)), 0);
  // The counts are asserted, not just expected, because the loops below index both atlases by the
  // kept one's sizes.
  ASSERT_EQ(kept.Fonts.Size, built.Fonts.Size);
  for (int f = 0; f < kept.Fonts.Size; ++f) {
    SCOPED_TRACE(f);
    const ImFont& a = *kept.Fonts[f];
    const ImFont& b = *built.Fonts[f];
    test::expect_same_metrics(a, b, kept);
    ASSERT_EQ(a.ConfigDataCount, b.ConfigDataCount);
    for (int i = 0; i < a.ConfigDataCount; ++i) {
      EXPECT_STREQ(a.ConfigData[i].Name, b.ConfigData[i].Name);
      EXPECT_EQ(a.ConfigData[i].SizePixels, b.ConfigData[i].SizePixels);
      // The config must point at the kept atlas's own font; a pointer carried over from the built
      // atlas would fail here.
      EXPECT_EQ(a.ConfigData[i].DstFont, &a);
    }
    ASSERT_EQ(a.Glyphs.Size, b.Glyphs.Size);
    for (int g = 0; g < a.Glyphs.Size; ++g) expect_same_glyph(a.Glyphs[g], b.Glyphs[g]);
    ASSERT_EQ(a.IndexAdvanceX.Size, b.IndexAdvanceX.Size);
    for (int c = 0; c < a.IndexAdvanceX.Size; ++c) {
      EXPECT_EQ(a.IndexAdvanceX[c], b.IndexAdvanceX[c]) << c;
      EXPECT_EQ(a.IndexLookup[c], b.IndexLookup[c]) << c;
    }
    const char* text = "Page 1\tof 12\xE2\x80\xA6";
    EXPECT_EQ(a.CalcTextSizeA(13, 1000, 0, text).x, const_cast<ImFont&>(b).CalcTextSizeA(13, 1000, 0, text).x);
  }
}

TEST(AtlasCache, AnAtlasReadBackIsTheAtlasSaved) {
  ImFontAtlas built;
  build_two_fonts(built);
  const std::string bytes = atlas_bytes(built, kKey);
  const OwnedAtlas kept = atlas_from_bytes(base::as_bytes(bytes), kKey);
  ASSERT_NE(kept, nullptr);
  expect_same_atlas(*kept, built);
}

// Anything but the bytes saved under that very key is no atlas.
TEST(AtlasCache, AStaleCutShortOrDamagedAtlasIsNotTaken) {
  ImFontAtlas built;
  build_two_fonts(built);
  const std::string bytes = atlas_bytes(built, kKey);
  // The texels, one byte each, end 8 bytes before the end of the saved bytes. Offsets just below
  // pixels_at therefore fall in what is saved before the picture.
  const std::size_t pixels_at = bytes.size() - 8 - static_cast<std::size_t>(built.TexWidth) * built.TexHeight;
  auto flipped = [&bytes](std::size_t at) {
    std::string damaged = bytes;
    // Exclusive or with a single set bit changes the byte whatever it held, so no row can leave
    // the bytes as they were.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    return damaged;
  };
  // Each row spoils one thing. The width comes after 12 bytes and the key, which is 20 bytes long
  // here, so that row changes byte 32.
  const struct {
    const char* name;
    std::string bytes;
    std::string_view key;
  } rows[] = {
      {"another key", bytes, "faces 2\nsizes 13 18\n"},
      {"a longer key", bytes, "faces 1\nsizes 13 18 24\n"},
      {"no key", bytes, ""},
      {"nothing", "", kKey},
      {"cut short", bytes.substr(0, bytes.size() - 1), kKey},
      {"cut in the glyphs", bytes.substr(0, pixels_at - 3), kKey},
      {"a byte after", bytes + "x", kKey},
      {"a pixel changed", flipped(pixels_at + 100), kKey},
      {"a glyph changed", flipped(pixels_at - 20), kKey},
      {"the width changed", flipped(12 + kKey.size()), kKey},
      {"the checksum changed", flipped(bytes.size() - 1), kKey},
      {"another format", flipped(7), kKey},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(atlas_from_bytes(base::as_bytes(row.bytes), row.key), nullptr);
  }
}

mode_t mode_of(const std::filesystem::path& path) {
  // lstat looks at a link itself, not at its target. If it fails, info stays zeroed and the mode
  // returned is 0, which matches neither mode expected below.
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(AtlasCache, AKeptAtlasIsTheUsersAloneAndOnlyItsOwnFileIsRead) {
  testkit::ScratchDir dir;
  const std::filesystem::path folder = dir / "cache" / "vellarin";
  ImFontAtlas built;
  build_two_fonts(built);
  const std::string bytes = atlas_bytes(built, kKey);
  // Nothing has been kept yet and the test never makes the folder itself: a missing file is a
  // plain null.
  EXPECT_EQ(kept_atlas(folder, kKey), nullptr);
  ASSERT_TRUE(keep_atlas(folder, base::as_bytes(bytes)).ok());
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(kept_atlas_path(folder)), 0600u);
  const OwnedAtlas kept = kept_atlas(folder, kKey);
  ASSERT_NE(kept, nullptr);
  expect_same_atlas(*kept, built);
  EXPECT_EQ(kept_atlas(folder, "faces 2\n"), nullptr);

  // Writable by others, or a link to a sound atlas elsewhere: not read.
  ASSERT_EQ(::chmod(kept_atlas_path(folder).c_str(), 0622), 0);
  // Mode 0622 still lets the owner read the file, so the null comes from a refusal, not from a
  // failed open.
  EXPECT_EQ(kept_atlas(folder, kKey), nullptr);
  // The mode is put right before the move, which leaves the link as the only reason to refuse.
  ASSERT_EQ(::chmod(kept_atlas_path(folder).c_str(), 0600), 0);
  std::filesystem::rename(kept_atlas_path(folder), dir / "elsewhere");
  std::filesystem::create_symlink(dir / "elsewhere", kept_atlas_path(folder));
  EXPECT_EQ(kept_atlas(folder, kKey), nullptr);
}

}  // namespace
}  // namespace vl::desktop::theme
