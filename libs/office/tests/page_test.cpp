/*
 * Checks the text and colour helpers: what XML text may hold, how colour fractions become bytes
 * and hex, and where text changes direction. They work on plain values, so no package or outside
 * tool is needed.
 */
#include "office/page.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vl::office {
namespace {

// Bytes are read as UTF-8: a C3 with no byte to complete it goes, but the z after it stays. Some
// literals are split because a letter such as c right after a hex escape would be read as part of
// it.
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

// 0.5 of 255 is 127.5 and rounds up to 128, hex 80. Values past either end are held to 0 or 255,
// and NaN gives 0. Black has no hex, judged by the rounded bytes.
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
  // Infinity gives 0 as NaN does, and is not held to 255.
  EXPECT_EQ(colour_rgb({std::numeric_limits<double>::infinity(), 0.5 / 255, 1}),
            (std::array<std::uint8_t, 3>{0, 1, 255}));  // halves away from zero
}

// Stretches of one direction: Arabic words with the spaces between them
// read right to left; digits, Latin and the spaces around them do not.
TEST(OfficeText, TextInStretchesOfOneDirection) {
  const std::string a = "\xD9\x85\xD8\xB1", b = "\xD8\xA8\xD9\x83";  // two Arabic words
  struct Case {
    const char* what;
    std::string in;
    std::vector<std::pair<std::string, bool>> out;
  } const cases[] = {
      {"left to right alone", "PDF 1420", {{"PDF 1420", false}}},
      {"right to left alone, its inner space kept", a + " " + b, {{a + " " + b, true}}},
      {"digits and Latin after", a + " " + b + " 1420 PDF", {{a + " " + b, true}, {" 1420 PDF", false}}},
      {"digits between two words part them", a + " 12 " + b, {{a, true}, {" 12 ", false}, {b, true}}},
      {"Latin first, spaces kept on its side", "PDF  " + a, {{"PDF  ", false}, {a, true}}},
      {"a trailing space reads left to right", a + " ", {{a, true}, {" ", false}}},
      {"nothing", "", {}},
  };
  // In every case the pieces put end to end give back the input, so no space is lost where the
  // direction changes.
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, bool>> got;
    for (const DirectedText& piece : directed_text(c.in)) got.emplace_back(std::string(piece.text), piece.rtl);
    EXPECT_EQ(got, c.out) << c.what;
  }
}

}  // namespace
}  // namespace vl::office
