#include "core/font_pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "desktop/icons.hpp"
#include "desktop/system_fonts.hpp"
#include "desktop/theme_fonts.hpp"
#include "support/atlas_texels.hpp"

namespace vl::desktop::theme {
namespace {

using test::picture_of;
using test::under;

constexpr ImWchar kTextRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000,
                                   0x206F, 0x2190, 0x21FF, 0xFFFD, 0xFFFD, 0};
// Overlaps the text face's (Latin and the arrows, of which each has some),
// and has the replacement character, which the text face lacks.
constexpr ImWchar kSystemRanges[] = {0x0020, 0x007F, 0x0590, 0x06FF, 0x2190, 0x21FF, 0xFE70, 0xFEFF, 0xFFFD, 0xFFFD, 0};
constexpr ImWchar kBuiltInOverlap[] = {0x0020, 0x007F, 0x0590, 0x05FF, 0};

// The toolkit's own merge of the same faces is the oracle: baked in pieces,
// each font has the same characters from the same faces, placed and
// advanced alike over the same texels, with the same metrics and chosen
// characters. The fonts cover a text face in several pieces, a face behind
// it that adds only what it lacks, icons with their least advance, the same
// face twice, the built-in face first, and a large size.
TEST(FontPieces, FontsBakedInPiecesAreTheFontsTheToolkitMerges) {
  const FontFiles files = debian_font_files();
  const auto inter = system_fonts::load_font_file(files.regular, U'A');
  const auto dejavu = system_fonts::load_font_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'\u0627');
  const auto icons = system_fonts::load_font_file(files.icons, U'\uE5CD');
  if (!inter || !dejavu || !icons) GTEST_SKIP() << "fonts-inter, fonts-dejavu-core or the icon font missing";
  auto face = [](const char* name, const system_fonts::FaceData& data, float pixels, const ImWchar* ranges,
                 float min_advance = 0) {
    return FaceInput{name, data.bytes->span(), data.index, pixels, ranges, min_advance};
  };
  const std::vector<std::vector<FaceInput>> fonts = {
      {face("Inter", *inter, 13, kTextRanges), face("DejaVu", *dejavu, 13, kSystemRanges),
       face("icons", *icons, 13, icons::glyph_ranges(), 13)},
      {face("Inter", *inter, 18, kTextRanges), face("Inter again", *inter, 18, kTextRanges),
       face("DejaVu", *dejavu, 18, kSystemRanges)},
      {FaceInput{"built-in", {}, 0, 13, nullptr}, face("DejaVu", *dejavu, 13, kBuiltInOverlap)},
      {face("DejaVu", *dejavu, 30, kSystemRanges), face("Inter", *inter, 30, kTextRanges)},
  };
  ImFontAtlas merged;
  for (const auto& font : fonts) add_font(merged, font);
  ASSERT_TRUE(merged.Build());
  ImFontAtlas pieces;
  ASSERT_TRUE(bake_in_pieces(pieces, fonts));
  ASSERT_TRUE(pieces.IsBuilt());
  const test::Picture want = picture_of(merged);
  const test::Picture got = picture_of(pieces);
  ASSERT_EQ(pieces.Fonts.Size, merged.Fonts.Size);
  for (int f = 0; f < merged.Fonts.Size; ++f) {
    SCOPED_TRACE(f);
    const ImFont& a = *merged.Fonts[f];
    const ImFont& b = *pieces.Fonts[f];
    test::expect_same_metrics(b, a, pieces);
    EXPECT_STREQ(b.ConfigData[0].Name, a.ConfigData[0].Name);
    ASSERT_EQ(b.Glyphs.Size, a.Glyphs.Size);
    for (const ImFontGlyph& glyph : a.Glyphs) {
      const ImFontGlyph* same = b.FindGlyphNoFallback(static_cast<ImWchar>(glyph.Codepoint));
      ASSERT_NE(same, nullptr) << "U+" << std::hex << glyph.Codepoint;
      EXPECT_EQ(same->Visible, glyph.Visible);
      EXPECT_EQ(same->AdvanceX, glyph.AdvanceX) << "U+" << std::hex << glyph.Codepoint;
      EXPECT_EQ(same->X0, glyph.X0);
      EXPECT_EQ(same->X1, glyph.X1);
      EXPECT_EQ(same->Y0, glyph.Y0) << "U+" << std::hex << glyph.Codepoint;
      EXPECT_EQ(same->Y1, glyph.Y1);
      ASSERT_EQ(under(got, *same), under(want, glyph)) << "U+" << std::hex << glyph.Codepoint;
    }
  }
}

}  // namespace
}  // namespace vl::desktop::theme
