/*
 * Checks how glyph_name_to_char turns a glyph name into a character, first on chosen names and
 * then against the whole kGlyphNames table. The second test also checks the table's order and
 * uniqueness, so a row added in the wrong place or twice fails there.
 */
#include "fonts/glyph_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace vl::fonts {
namespace {

TEST(GlyphNames, TableAndHexForms) {
  struct Case {
    const char* name;
    // nullopt means the name must yield no character at all, as for uniD800.
    std::optional<char32_t> expected;
  };
  // The two hex forms must not blur: uni12345 has too many digits for uniXXXX, and read as the u
  // form its n is no hex digit.
  const Case cases[] = {
      // Table names, exact and case-sensitive.
      {"space", U' '},
      {"A", U'A'},
      {"a", U'a'},
      {"quotesingle", U'\''},
      {"grave", U'`'},
      {"nbspace", 0x00A0},
      {"sfthyphen", 0x00AD},
      {"minus", 0x2212},
      {"mu", 0x00B5},
      {"Euro", 0x20AC},
      {"fi", 0xFB01},
      {"fl", 0xFB02},
      {"dotlessi", 0x0131},
      {"florin", 0x0192},
      {"zero", U'0'},
      {"Space", std::nullopt},
      // uniXXXX: exactly four hex digits.
      {"uni00E9", 0x00E9},
      {"uni00e9", 0x00E9},
      {"uni2126", 0x2126},
      {"uniD800", std::nullopt},  // a surrogate
      {"uni12345", std::nullopt},
      {"uni123", std::nullopt},
      {"uniZZZZ", std::nullopt},
      // uXXXX to uXXXXXX.
      {"u0041", U'A'},
      {"u1F600", 0x1F600},
      {"u10FFFF", 0x10FFFF},
      {"u110000", std::nullopt},  // past the last character
      {"uDFFF", std::nullopt},
      {"u041", std::nullopt},
      {"u0000041", std::nullopt},
      {"u+041", std::nullopt},
      // Names outside the table.
      {"Omega", std::nullopt},
      {"afii10017", std::nullopt},
      {"a.sc", std::nullopt},
      {"f_f", std::nullopt},
      {"", std::nullopt},
      {"uni", std::nullopt},
      {"u", U'u'},  // the letter's own name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyph_name_to_char(c.name), c.expected) << c.name;
  }
}

TEST(GlyphNames, TableIsSortedByBytes) {
  EXPECT_TRUE(std::is_sorted(kGlyphNames.begin(), kGlyphNames.end(),
                             [](const GlyphName& a, const GlyphName& b) { return a.name < b.name; }));
  // is_sorted accepts equal neighbours, so duplicates need their own check; comparing adjacent
  // entries is enough once the order holds.
  EXPECT_EQ(std::adjacent_find(kGlyphNames.begin(), kGlyphNames.end(),
                               [](const GlyphName& a, const GlyphName& b) { return a.name == b.name; }),
            kGlyphNames.end());
  // Every entry is found by its own name.
  for (const GlyphName& entry : kGlyphNames) {
    // Covers the first and last rows too, where a search's bounds can slip.
    EXPECT_EQ(glyph_name_to_char(entry.name), entry.ch) << entry.name;
  }
}

}  // namespace
}  // namespace vl::fonts
