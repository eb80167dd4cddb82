#include "office/page.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::office {
namespace {

TEST(OfficeText, EscapesAndDropsWhatXmlForbids) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } const cases[] = {
      {"markup characters", "a<b & c>d", "a&lt;b &amp; c&gt;d"},
      {"double quote escaped, apostrophe kept", "say \"it's\"", "say &quot;it's&quot;"},
      {"form feed, DEL and C0 controls dropped",
       "a\fb\x7f"
       "c\x01",
       "abc"},
      {"tab, line feed and carriage return kept", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"U+FFFE and U+FFFF dropped", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
      {"C1 controls and other scripts kept", "\xC2\x85\xC3\xA9\xE4\xB8\xAD", "\xC2\x85\xC3\xA9\xE4\xB8\xAD"},
      {"bytes that are not UTF-8 dropped", "a\xFF\xC3z", "az"},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.what;
  EXPECT_FALSE(is_xml_char(0x0C));
  EXPECT_TRUE(is_xml_char(0x10FFFF));
}

TEST(OfficeText, ColoursAsBytesAndHex) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Colour colour;
    std::optional<std::string> hex;
  } const cases[] = {
      {{0.5, 0, 1}, "8000FF"},       {{0, 0, 0}, std::nullopt},
      {{1.5, -1, nan}, "FF0000"},    {{0.001, 0, 0}, std::nullopt},  // its red byte is 0
      {{0.2, 0.45, 0.95}, "3373F2"},
  };
  for (const Case& c : cases) EXPECT_EQ(colour_hex(c.colour), c.hex) << c.colour[0];
  EXPECT_EQ(colour_rgb({std::numeric_limits<double>::infinity(), 0.5 / 255, 1}),
            (std::array<std::uint8_t, 3>{0, 1, 255}));  // halves away from zero
}

}  // namespace
}  // namespace vl::office
