/*
 * Checks the mapping between a font face, meaning family, bold and italic, and its names: the PDF
 * base font, the page resource and the panel label. The table covers the four styles of each of
 * the three families and reads every base name back to the face it came from. Foreign names are
 * then mapped to one of these faces.
 */
#include "edit/font_family.hpp"

#include <gtest/gtest.h>

namespace vl::edit::added {
namespace {

TEST(FontFamily, BaseFontNamesReadBackAsThemselves) {
  const struct {
    FontFamily family;
    bool bold;
    bool italic;
    const char* base;
    const char* resource;
  } cases[] = {
      {FontFamily::Helvetica, false, false, "Helvetica", "VLFHelvetica"},
      {FontFamily::Helvetica, true, false, "Helvetica-Bold", "VLFHelveticaBold"},
      {FontFamily::Helvetica, false, true, "Helvetica-Oblique", "VLFHelveticaOblique"},
      {FontFamily::Helvetica, true, true, "Helvetica-BoldOblique", "VLFHelveticaBoldOblique"},
      {FontFamily::Times, false, false, "Times-Roman", "VLFTimesRoman"},
      {FontFamily::Times, true, false, "Times-Bold", "VLFTimesBold"},
      {FontFamily::Times, false, true, "Times-Italic", "VLFTimesItalic"},
      {FontFamily::Times, true, true, "Times-BoldItalic", "VLFTimesBoldItalic"},
      {FontFamily::Courier, false, false, "Courier", "VLFCourier"},
      {FontFamily::Courier, true, false, "Courier-Bold", "VLFCourierBold"},
      {FontFamily::Courier, false, true, "Courier-Oblique", "VLFCourierOblique"},
      {FontFamily::Courier, true, true, "Courier-BoldOblique", "VLFCourierBoldOblique"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base_font_name(c.family, c.bold, c.italic), c.base);
    // The resource name is the base name without its hyphen and with VLF in front:
    // Times-BoldItalic gives VLFTimesBoldItalic.
    EXPECT_EQ(font_resource_name(c.family, c.bold, c.italic), c.resource);
    // Helvetica and Courier say Oblique where Times says Italic, and plain Times is Times-Roman,
    // so the parser has to know all of these spellings.
    EXPECT_EQ(parse_base_font(c.base), (FontFace{c.family, c.bold, c.italic})) << c.base;
  }
}

TEST(FontFamily, OtherNamesMapToTheNearestFace) {
  // These names put the style after a comma instead of a hyphen.
  EXPECT_EQ(parse_base_font("Arial,Bold"), (FontFace{FontFamily::Helvetica, true, false}));
  EXPECT_EQ(parse_base_font("TimesNewRoman"), (FontFace{FontFamily::Times, false, false}));
  EXPECT_EQ(parse_base_font("CourierNew,Italic"), (FontFace{FontFamily::Courier, false, true}));
  EXPECT_EQ(parse_base_font(""), (FontFace{}));
}

TEST(FontFamily, PanelNames) {
  EXPECT_EQ(name(FontFamily::Helvetica), "Helvetica");
  EXPECT_EQ(name(FontFamily::Times), "Times");
  EXPECT_EQ(name(FontFamily::Courier), "Courier");
}

}  // namespace
}  // namespace vl::edit::added
