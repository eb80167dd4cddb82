// The title strip's sizing rules: short names, fitted titles, the common
// cap for wide tabs, when the arrows show and how far a click scrolls; a
// tab's tooltip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "command_table/tool_hub.hpp"
#include "desktop/models/tab_layout.hpp"
#include "desktop/models/workspace_modes.hpp"

namespace vl::desktop::tab_layout {
namespace {

std::size_t characters(std::string_view text) { return base::utf8::decode(text).size(); }

// Takes a string, as one test character can be up to four bytes; std::string's own fill
// constructor repeats a single byte. Zero times gives an empty string.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Every character 10 wide.
std::function<bool(std::string_view)> at_most(float width) {
  // The bound is inclusive: ten characters measure 100 and fit a width of 100, an eleventh does
  // not. The width is captured by value, so the predicate stays usable after at_most returns.
  return [width](std::string_view text) { return 10.0f * static_cast<float>(characters(text)) <= width; };
}

TEST(TabLayout, TheTooltipNamesTheFileThenTheDocumentsTitleAndThePath) {
  const struct {
    std::string_view name, title, path;
    bool unsaved;
    std::string tooltip;
  } cases[] = {
      {"a.pdf", "a.pdf", "/srv/a.pdf", false, "a.pdf\n/srv/a.pdf"},
      {"a.pdf", "Annual report", "/srv/a.pdf", false, "a.pdf\nAnnual report\n/srv/a.pdf"},
      // Never saved: no path.
      {"Combined.pdf", "Combined.pdf", "", false, "Combined.pdf"},
      {"a.pdf", "Annual report", "/srv/a.pdf", true, "a.pdf\nAnnual report\n/srv/a.pdf \u2014 unsaved changes"},
  };
  // The title gets its own line only when it differs from the name, the path only when there is
  // one, and the unsaved mark is added to the end of the last line instead of starting another.
  for (const auto& c : cases) EXPECT_EQ(tooltip(c.name, c.title, c.path, c.unsaved), c.tooltip) << c.title;
}

// The limit of 28 includes the ellipsis. A name of 28 characters is left alone; one of 29 keeps 27
// and the ellipsis takes the 28th place, so it loses two characters, not one.
TEST(TabLayout, ShortNamesKeep28CharactersOr27AndTheEllipsis) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"", ""},
      {repeat("a", 28), repeat("a", 28)},
      {repeat("a", 29), repeat("a", 27) + "\u2026"},
      {repeat("a", 40), repeat("a", 27) + "\u2026"},
      // Two-, three- and four-byte characters are counted, and cut, whole.
      {repeat("\u0639", 40), repeat("\u0639", 27) + "\u2026"},
      {repeat("\u4e2d", 40), repeat("\u4e2d", 27) + "\u2026"},
      {repeat("\U0001F600", 29), repeat("\U0001F600", 27) + "\u2026"},
      {repeat("\u4e2d", 28), repeat("\u4e2d", 28)},
  };
  for (const auto& c : cases) {
    const std::string shown = short_name(c.name);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_TRUE(base::utf8::is_valid(shown)) << c.name;
  }
}

// The fitting asks a predicate whether a candidate fits, so no font is needed here. For
// "report.pdfx" in a room of 100, the eleven characters measure 110; nine and the ellipsis measure
// exactly 100. With no room at all the lone ellipsis is still returned, although the predicate
// refuses it.
TEST(TabLayout, FittedTitlesLoseOneCharacterAtATimeAtCharacterBoundaries) {
  const struct {
    const char* what;
    std::string text;
    float room;
    std::string fitted;
  } cases[] = {
      {"fits", "report.pdf", 100, "report.pdf"},
      {"one too many", "report.pdfx", 100, "report.pd\u2026"},  // the ellipsis takes the last place
      {"no room", "report.pdf", 0, "\u2026"},
      {"room for the ellipsis only", "report.pdf", 10, "\u2026"},
      {"Arabic, 40 letters", repeat("\u0639", 40), 200, repeat("\u0639", 19) + "\u2026"},
      {"CJK, 40 letters", repeat("\u4e2d", 40), 100, repeat("\u4e2d", 9) + "\u2026"},
      {"emoji", repeat("\U0001F600", 5), 40, repeat("\U0001F600", 3) + "\u2026"},
      // A long text is cut to 64 first, so even a room for all of it ends in the ellipsis.
      {"100 characters", repeat("b", 100), 10000, repeat("b", 63) + "\u2026"},
      {"64 characters fit whole", repeat("b", 64), 640, repeat("b", 64)},
  };
  for (const auto& c : cases) {
    const std::string fitted = fit_title(c.text, at_most(c.room));
    EXPECT_EQ(fitted, c.fitted) << c.what;
    EXPECT_TRUE(base::utf8::is_valid(fitted)) << c.what;
    // The limit of 64 holds whatever the predicate allows, and it includes the ellipsis: 100
    // letters become 63 and the ellipsis, while exactly 64 stay whole.
    EXPECT_LE(characters(fitted), 64u) << c.what;
  }
}

// The gaps between tabs, one fewer than the tabs, come off the room first. Tabs narrower than an
// equal share keep their width and the rest divide what is left: 603 - 4 = 599, halved is 299.5.
// No cap at all, not a large one, means that the tabs fit as they are.
TEST(TabLayout, WideTabsShareOneCapThatIsNeverBelowTheNarrowest) {
  const struct {
    std::vector<float> widths;
    float room;
    float gap;
    std::optional<float> cap;
  } cases[] = {
      {{}, 600, 4, std::nullopt},         {{100, 200}, 600, 4, std::nullopt},  // they fit
      {{100, 300, 400}, 600, 0, 250.0f},   // 100 keeps its width, the others share 500
      {{200, 900}, 600, 8, 392.0f},        // 600 - 8 = 592; 200 stays, 392 left
      {{300, 300, 300}, 540, 8, 180.0f},   // the share 174.7 is raised to 180
      {{300, 300}, 604, 4, std::nullopt},  // exactly fits
      {{300, 300}, 603, 4, 299.5f},
  };
  for (const auto& c : cases) {
    // Compared exactly, not within a tolerance: 250, 392, 180 and 299.5 can all be held in a float
    // without rounding.
    EXPECT_EQ(width_cap(c.widths, c.room, c.gap), c.cap) << c.widths.size() << " tabs in " << c.room;
  }
}

// Each tab counts at its own width or 180, whichever is less, plus the gaps between them. Only a
// total above the room overflows: 100 + 100 + 8 = 208 fits 208 but not 207.
TEST(TabLayout, ArrowsShowOnlyWhenTheTabsOverflowEvenSqueezed) {
  const struct {
    std::vector<float> widths;
    float room;
    bool overflow;
  } cases[] = {
      {{}, 0, false},
      {{300, 300, 300}, 540, true},   // 3 x 180 + 2 x 8 = 556
      {{300, 300, 300}, 556, false},  // squeezed, they fit
      {{100, 100}, 208, false},       // narrow tabs count at their width
      {{100, 100}, 207, true},
      {std::vector<float>(200, 240), 1200, true},
  };
  for (const auto& c : cases) {
    // The gap is 8 in every row, the figure the sums in the table use.
    EXPECT_EQ(overflow(c.widths, c.room, 8), c.overflow) << c.widths.size() << " tabs in " << c.room;
  }
}

// A scroll is its offset, then the largest offset. One click moves 184: from 400 left to 216 or
// right to 584. The result is held between 0 and the largest offset, so 900 + 184 = 1084 ends at
// 1000. An arrow needs more than half a point left on its side: 0.5 does not enable the left one,
// 0.6 does.
TEST(TabLayout, ArrowsAreEnabledHalfAPointFromTheEndsAndClicksStayInside) {
  const struct {
    Scroll scroll;
    bool left;
    bool right;
    float after_left;
    float after_right;
  } cases[] = {
      {{0, 0}, false, false, 0, 0},
      {{0.5f, 1000}, false, true, 0, 184.5f},
      {{0.6f, 1000}, true, true, 0, 184.6f},
      {{400, 1000}, true, true, 216, 584},
      {{999.5f, 1000}, true, false, 815.5f, 1000},
      {{900, 1000}, true, true, 716, 1000},  // never past the largest offset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scroll.offset);
    EXPECT_EQ(can_scroll_left(c.scroll), c.left);
    EXPECT_EQ(can_scroll_right(c.scroll), c.right);
    // Both moves are tried even where the arrow is disabled, so the functions must hold their own
    // limits: 0.5 scrolled left gives 0, not -183.5.
    EXPECT_FLOAT_EQ(scrolled_left(c.scroll), c.after_left);
    EXPECT_FLOAT_EQ(scrolled_right(c.scroll), c.after_right);
  }
}

TEST(WorkspaceModes, TheModeBarListsFiveModesReadHidesTheBarsAndToolModesFillTheRail) {
  const struct {
    Mode mode;
    std::string_view label;
    bool bars;
    // Empty for a mode that has no tool page of its own, which differs from naming a page that the
    // hub does not know.
    std::optional<std::string_view> tools;
  } cases[] = {
      {Mode::AllTools, "All tools", true, std::nullopt},
      {Mode::Read, "Read", false, std::nullopt},
      {Mode::Edit, "Edit", true, "edit"},
      {Mode::Convert, "Convert", true, "export"},
      {Mode::Sign, "E-Sign", true, "fill_sign"},
  };
  // Must stop the test on a mismatch, as the loop below indexes kTabs by the rows of this table.
  // The rows also fix the order of the tabs.
  ASSERT_EQ(workspace_modes::kTabs.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(workspace_modes::kTabs[i].mode, cases[i].mode);
    EXPECT_EQ(workspace_modes::kTabs[i].label, cases[i].label);
    EXPECT_EQ(workspace_modes::shows_bars(cases[i].mode), cases[i].bars);
    EXPECT_EQ(workspace_modes::tool_page(cases[i].mode), cases[i].tools);
    // A page the rail lists is one the tool hub holds.
    if (cases[i].tools) {
      EXPECT_NE(command_table::find_tool(*cases[i].tools), nullptr);
    }
  }
}

}  // namespace
}  // namespace vl::desktop::tab_layout
