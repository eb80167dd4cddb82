#include <gtest/gtest.h>

#include <string>

#include "xfa/text.hpp"

namespace vl::xfa::text {
namespace {

Font courier(double size = 10) {
  model::TextStyle style;
  style.size = size;
  return Font::from_style(style);
}

TEST(XfaText, TypefacesMapToThreeFamilies) {
  // Case does not matter, and an empty name falls back to Helvetica. Sans outweighs serif: Noto
  // Serif is Times, but Noto Sans Serif is Helvetica.
  const std::pair<const char*, Family> cases[] = {
      {"Arial", Family::Helvetica},
      {"Helvetica Neue", Family::Helvetica},
      {"", Family::Helvetica},
      {"Myriad Pro", Family::Helvetica},
      {"Consolas Mono", Family::Courier},
      {"Courier New", Family::Courier},
      {"Georgia", Family::Times},
      {"Noto Serif", Family::Times},
      {"Noto Sans Serif", Family::Helvetica},
      {"TIMES", Family::Times},
      {"Microsoft Sans Serif", Family::Helvetica},
      {"Minion Pro", Family::Times},
  };
  for (const auto& [typeface, family] : cases) EXPECT_EQ(classify_typeface(typeface), family) << typeface;
}

TEST(XfaText, FontsTakeTheirNamesAndSizeBounds) {
  EXPECT_EQ(resource_name(Family::Helvetica, true, true), "HeBO");
  EXPECT_EQ(base_font_name(Family::Times, false, false), "Times-Roman");
  EXPECT_EQ(base_font_name(Family::Courier, true, false), "Courier-Bold");
  EXPECT_EQ(resource_name(Family::Times, true, true), "TiBI");
  // Sizes are held between 1 and 300, so 0.5 is raised and 500 cut.
  EXPECT_EQ(courier(0.5).size, 1);
  EXPECT_EQ(courier(500).size, 300);
}

TEST(XfaText, WidthsComeFromTheClassTable) {
  Font c = courier();
  // Three characters of 0.6 × 10 points; bold leaves the Courier width unchanged.
  EXPECT_DOUBLE_EQ(text_width(c, "WWW"), 18);
  c.bold = true;
  EXPECT_DOUBLE_EQ(text_width(c, "WWW"), 18);
  Font helv = c;
  helv.family = Family::Helvetica;
  // The copy was taken after bold was set, so it is cleared here; the Times font then differs from
  // this one in family alone.
  helv.bold = false;
  Font times = helv;
  times.family = Family::Times;
  EXPECT_DOUBLE_EQ(text_width(times, "Mixed text"), 0.92 * text_width(helv, "Mixed text"));
  // At size 1000 the widths read as thousandths of the size. The last entry is one character in
  // two UTF-8 bytes and must be measured once.
  const std::pair<const char*, int> chars[] = {{"I", 260},  {"J", 500}, {"M", 833}, {"W", 944}, {"f", 333},
                                               {"@", 1015}, {"w", 722}, {"7", 556}, {"A", 680}, {"\xc3\xa9", 584}};
  for (const auto& [ch, width] : chars) EXPECT_DOUBLE_EQ(standard_text_width(ch, 1000), width) << ch;
}

TEST(XfaText, CharactersAreNormalised) {
  EXPECT_EQ(normalize_char(0x2028), U' ');
  // A soft hyphen gives no character at all, while the no-break space below is kept as it is.
  EXPECT_EQ(normalize_char(0xAD), std::nullopt);
  EXPECT_EQ(normalize_char(0x2013), U'-');
  EXPECT_EQ(normalize_char(0x2019), U'\'');
  EXPECT_EQ(normalize_char(0xA0), U'\xA0');
}

struct Laid {
  std::size_t runs = 0;
  double height = 0;
};

Laid lay(std::string_view text, double width, model::ParaStyle para = {}) {
  const TextBlock b = lay_out_text(plain_paragraphs(text), layout::Rect::make(0, 0, width, 100), para, courier(), {});
  return {b.runs.size(), b.height};
}

TEST(XfaText, ParagraphsMakeLinesAndSpacing) {
  model::ParaStyle spaced;
  spaced.space_above = 2;
  spaced.space_below = 3;
  const double line = 11.5;  // 1.15 × 10
  struct Case {
    const char* text;
    double width;
    // Each paragraph adds 2 + 3 points of spacing. An empty last paragraph adds only that, so
    // "a\n" is one line and 10 points, while the empty one in the middle of "a\n\nb" takes a full
    // line but makes no run.
    std::size_t runs;
    double height;
  } cases[] = {
      {"", 100, 0, 5},
      {"a\n", 100, 1, line + 10},
      {"a\n\nb", 100, 2, 3 * line + 15},
      // Six characters of 6 points: one word too wide breaks between characters.
      {"abcdef", 20, 2, 2 * line + 5},
      {"a b", 100, 1, line + 5},
  };
  for (const Case& c : cases) {
    const Laid l = lay(c.text, c.width, spaced);
    EXPECT_EQ(l.runs, c.runs) << c.text;
    EXPECT_DOUBLE_EQ(l.height, c.height) << c.text;
  }
}

TEST(XfaText, LongWordsBreakIntoPiecesThatFit) {
  // 1000 characters of 6 points in lines 60 points wide: 100 lines of ten.
  const std::string word(1000, 'x');
  const TextBlock b =
      lay_out_text(plain_paragraphs(word), layout::Rect::make(0, 0, 60, 0), model::ParaStyle{}, courier(), {});
  ASSERT_EQ(b.runs.size(), 100U);
  for (const text::Run& r : b.runs) EXPECT_EQ(r.text.size(), 10U);
  EXPECT_DOUBLE_EQ(b.height, 100 * 11.5);
  // One character wider than the line stands alone.
  const TextBlock one =
      lay_out_text(plain_paragraphs("ab"), layout::Rect::make(0, 0, 2, 0), model::ParaStyle{}, courier(), {});
  ASSERT_EQ(one.runs.size(), 2U);
  EXPECT_EQ(one.runs[0].text, "a");
}

TEST(XfaText, TheFitCountsTheTrailingSpaceButAlignmentDoesNot) {
  // "ab " is 18 wide, "cd" 12: they fit in 30 only without the space.
  const TextBlock b =
      lay_out_text(plain_paragraphs("ab cd"), layout::Rect::make(0, 0, 29, 0), model::ParaStyle{}, courier(), {});
  // 18 + 12 = 30 is more than 29, so cd moves to a second line, though the letters alone would
  // take 24.
  EXPECT_EQ(b.runs.size(), 2U);
  model::ParaStyle right;
  right.halign = model::HAlign::Right;
  const TextBlock r = lay_out_text(plain_paragraphs("ab "), layout::Rect::make(10, 0, 100, 0), right, courier(), {});
  ASSERT_EQ(r.runs.size(), 1U);
  // The right edge is 110 and only the 12 points of ab count, which gives 98; with the space it
  // would be 92.
  EXPECT_DOUBLE_EQ(r.runs[0].x, 10 + 100 - 12);
}

TEST(XfaText, IndentVerticalAlignmentAndRuns) {
  model::ParaStyle indented;
  indented.text_indent = 12;
  // The indent moves the first line only: 12 + 30 for "aaaa " fits in 45, and the second word
  // starts the next line at 0.
  const TextBlock b =
      lay_out_text(plain_paragraphs("aaaa aaaa"), layout::Rect::make(0, 0, 45, 0), indented, courier(), {});
  ASSERT_EQ(b.runs.size(), 2U);
  EXPECT_DOUBLE_EQ(b.runs[0].x, 12);
  EXPECT_DOUBLE_EQ(b.runs[1].x, 0);
  model::ParaStyle bottom;
  bottom.valign = model::VAlign::Bottom;
  // Three lines need 34.5 points and the box has 10, so aligning to the bottom would start them at
  // 25.5, above the box.
  const TextBlock tall =
      lay_out_text(plain_paragraphs("a\nb\nc"), layout::Rect::make(0, 50, 100, 10), bottom, courier(), {});
  // Taller than the box: the first line starts at its top.
  EXPECT_LT(tall.runs[0].baseline, 50 + 11.5);
  EXPECT_GT(tall.runs[0].baseline, 50);
  // Two rich runs of one font on a line make one run; a size change two.
  model::RichParagraph p;
  p.runs.emplace_back().text = "ab";
  p.runs.emplace_back().text = "cd";
  EXPECT_EQ(lay_out_text({p}, layout::Rect::make(0, 0, 100, 0), {}, courier(), {}).runs.size(), 1U);
  p.runs[1].size = 20;
  const TextBlock two = lay_out_text({p}, layout::Rect::make(0, 0, 100, 0), {}, courier(), {});
  ASSERT_EQ(two.runs.size(), 2U);
  // The second run starts after the two characters of the first, and the larger size sets the line
  // height: 1.15 × 20 = 23.
  EXPECT_DOUBLE_EQ(two.runs[1].x, 12);
  EXPECT_DOUBLE_EQ(two.height, 23);
  // Smaller rich runs keep the base line height.
  p.runs[1].size = 4;
  p.runs[0].size = 4;
  // Runs of size 4 would need only 4.6 points, but the base font's 11.5 is the least a line takes.
  EXPECT_DOUBLE_EQ(lay_out_text({p}, layout::Rect::make(0, 0, 100, 0), {}, courier(), {}).height, 11.5);
}

}  // namespace
}  // namespace vl::xfa::text
