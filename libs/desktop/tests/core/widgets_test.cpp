#include <gtest/gtest.h>

#include <string>

#include "desktop/widgets.hpp"

namespace vl::desktop {
namespace {

// Every character 7 wide, as the toolkit's own font draws them.
float monospace(std::string_view text) {
  float width = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) width += 7;
  }
  return width;
}

TEST(FitToWidth, CutsAtACharacterWithTheEllipsisOnlyWhenTheTextDoesNotFit) {
  const struct {
    const char* text;
    float width;
    const char* ellipsis;
    const char* fitted;
  } cases[] = {
      {"Page 3 of 12", 150, "\u2026", "Page 3 of 12"},
      {"", 0, "\u2026", ""},
      {"abcdef", 42, "\u2026", "abcdef"},        // exactly fits
      {"abcdefg", 42, "\u2026", "abcde\u2026"},  // one too many: five and the ellipsis
      {"\u00e9\u00e9\u00e9\u00e9\u00e9", 28, "\u2026", "\u00e9\u00e9\u00e9\u2026"},  // never inside a letter
      {"abcdefgh", 42, "...", "abc..."},
      {"abc", 3, "\u2026", "\u2026"},  // room for nothing more
      {"1234 pages selected", 105, "\u2026", "1234 pages sel\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_to_width(c.text, c.width, c.ellipsis, monospace), c.fitted) << c.text << " in " << c.width;
  }
}

TEST(FitToWidth, KeepingTheEndCutsAtTheStart) {
  const struct {
    const char* text;
    float width;
    const char* fitted;
  } cases[] = {
      {"abcdef", 42, "abcdef"},        // fits whole
      {"abcdefg", 42, "\u2026cdefg"},  // one too many: the ellipsis and the last five
      {"a.b.f1_10[0]", 63, "\u2026f1_10[0]"},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9", 28, "\u2026\u00e9\u00e9\u00e9"},  // never inside a letter
      {"abc", 3, "\u2026"},                                                // room for nothing more
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_end_to_width(c.text, c.width, "\u2026", monospace), c.fitted) << c.text << " in " << c.width;
  }
}

}  // namespace
}  // namespace vl::desktop
