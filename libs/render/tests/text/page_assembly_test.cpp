// Page assembly over captured glyphs made by hand: text along a curve,
// oblique captions, turned text.
#include "text/page_assembly.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vl::render::text {
namespace {

// A glyph of the given size whose nominal box starts at (x, y) on its
// baseline and runs w along the unit direction d, in page space (y down).
CapturedGlyph capture(std::string text, double x, double y, double dx, double dy, double w, double size = 10) {
  // Glyph space "up" in page space is the writing direction turned a
  // quarter against the clock (y grows downwards).
  const double ux = dy;
  const double uy = -dx;
  const double descent = -0.2 * size;
  const double ascent = 0.8 * size;
  const auto at = [&](double along, double up) {
    return Point{static_cast<float>(x + along * dx + up * ux), static_cast<float>(y + along * dy + up * uy)};
  };
  CapturedGlyph c;
  c.unit_direction = UnitVector{dx, dy};
  c.direction_class = direction_class(dx, dy);
  c.glyph.text = std::move(text);
  c.glyph.quad = {at(0, descent), at(w, descent), at(w, ascent), at(0, ascent)};
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Point& p : c.glyph.quad) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  c.glyph.bbox = Rect{x0, y0, x1, y1};
  c.glyph.direction = Point{static_cast<float>(dx), static_cast<float>(dy)};
  return c;
}

// A word written left to right from (x, y), one glyph per letter.
void add_word(std::vector<CapturedGlyph>& out, std::string_view word, double x, double y, double dx = 1,
              double dy = 0) {
  for (const char c : word) {
    out.push_back(capture(std::string(1, c), x, y, dx, dy, 6));
    x += 6 * dx;
    y += 6 * dy;
  }
}

TEST(PageAssembly, NoGlyphsGiveAnEmptyText) {
  const PageText page = assemble_page_text({}, 200, 200);
  EXPECT_TRUE(page.empty());
}

TEST(PageAssembly, TextAlongAnArcIsOneLine) {
  std::vector<CapturedGlyph> glyphs;
  const double step = 10 * std::numbers::pi / 180;
  const double radius = 8 / step;  // 8-point glyphs, 10 degrees apart
  const std::string word = "curving";
  for (std::size_t i = 0; i < word.size(); ++i) {
    const double phi = -0.5236 + step * static_cast<double>(i);
    glyphs.push_back(capture(word.substr(i, 1), 100 + radius * std::sin(phi), 100 - radius * std::cos(phi),
                             std::cos(phi), std::sin(phi), 8));
  }
  add_word(glyphs, "below", 20, 180);
  const PageText page = assemble_page_text(glyphs, 200, 200);
  EXPECT_EQ(page.text(), "curving\nbelow");
}

TEST(PageAssembly, ObliqueCaptionAboveAParagraphComesFirst) {
  std::vector<CapturedGlyph> glyphs;
  add_word(glyphs, "first", 20, 100);
  add_word(glyphs, "second", 20, 112);
  const double d = std::sqrt(0.5);
  add_word(glyphs, "caption", 20, 20, d, -d);  // captured last, standing highest
  const PageText page = assemble_page_text(glyphs, 200, 200);
  EXPECT_EQ(page.text(), "caption\nfirst\nsecond");
  for (std::size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(page.glyphs()[i].direction.x, static_cast<float>(d));
}

TEST(PageAssembly, TurnedTextReadsAlongItsOwnDirection) {
  struct Case {
    const char* what;
    double dx, dy;
  };
  const Case cases[] = {
      {"down the page", 0, 1},
      {"up the page", 0, -1},
      {"upside down", -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<CapturedGlyph> glyphs;
    // Two lines, the second offset 12 points to the first's right-hand
    // side as the text reads; captured second line first.
    const double rx = -c.dy;  // "down the lines" in page space for this direction
    const double ry = c.dx;
    add_word(glyphs, "two", 100 + 12 * rx, 100 + 12 * ry, c.dx, c.dy);
    add_word(glyphs, "one", 100, 100, c.dx, c.dy);
    const PageText page = assemble_page_text(glyphs, 200, 200);
    EXPECT_EQ(page.text(), "one\ntwo") << c.what;
  }
}

TEST(PageAssembly, GroupsOfDifferentDirectionsFollowTheirTopmostGlyph) {
  std::vector<CapturedGlyph> glyphs;
  add_word(glyphs, "body", 20, 100);
  add_word(glyphs, "side", 180, 20, 0, 1);  // down the right margin, starting higher
  const PageText page = assemble_page_text(glyphs, 200, 200);
  EXPECT_EQ(page.text(), "side\nbody");
  EXPECT_EQ(page.lines().back(), 1u);
}

}  // namespace
}  // namespace vl::render::text
