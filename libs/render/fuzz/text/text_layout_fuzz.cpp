// Lays out glyphs made from arbitrary bytes (any position, size, direction
// and text, right-to-left and CJK included) into a page text and asks it
// every question: no input may crash or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/text/search.hpp"
#include "text/page_assembly.hpp"

namespace {

using vl::render::text::CapturedGlyph;

// Texts a glyph may carry: Latin, space, Hebrew, CJK, a combining mark, a
// ligature, Devanagari, and the letters search folds specially.
constexpr const char* kTexts[] = {"a",      "b", " ",      "\u05d0", "\u05d1", "\u4e00", "\u0301", "fi",
                                  "\u0915", "I", "\u0130", "\u0131", "1",      ".",      "\t",     "ab"};

// Turns the input into numbers in reading order. Past the end byte() yields 0 instead of reading
// outside the buffer, so number() then gives 0.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  // The byte is taken as signed, so the result runs from -range up to just under range: with range
  // 300, byte 0x80 gives -300 and 0x7f about 297.7.
  float number(float range) { return static_cast<float>(static_cast<std::int8_t>(byte())) * range / 128.0f; }
};

CapturedGlyph glyph(Reader& in) {
  const float x = 300 + in.number(300);
  const float y = 400 + in.number(400);
  // Zero is possible here, which makes a quad without width; the size below stays at least 0.5.
  const float w = std::fabs(in.number(20));
  const float size = 0.5f + std::fabs(in.number(30));
  // Mostly axis directions, some oblique.
  const std::uint8_t turn = in.byte();
  // Below 192 the angle is a multiple of 90 degrees; from there on it moves in 64ths of a circle,
  // so 200 gives 3.125 turns, or 45 degrees.
  const double angle = turn < 192 ? (turn % 4) * M_PI / 2 : turn * 2 * M_PI / 64;
  const double dx = std::cos(angle);
  const double dy = std::sin(angle);
  const auto at = [&](double along, double up) {
    return vl::render::text::Point{static_cast<float>(x + along * dx + up * dy),
                                   static_cast<float>(y + along * dy - up * dx)};
  };
  CapturedGlyph c;
  c.unit_direction = {dx, dy};
  c.direction_class = vl::render::text::direction_class(dx, dy);
  c.glyph.text = kTexts[in.byte() % (sizeof kTexts / sizeof kTexts[0])];
  // The origin sits on the baseline: at size 10, unrotated, the quad reaches from y + 2 to y - 8,
  // since y grows downwards.
  c.glyph.quad = {at(0, -0.2 * size), at(w, -0.2 * size), at(w, 0.8 * size), at(0, 0.8 * size)};
  // Rotation changes which corner is outermost, so the box starts at one corner and grows over all
  // four.
  vl::render::text::Rect box{c.glyph.quad[0].x, c.glyph.quad[0].y, c.glyph.quad[0].x, c.glyph.quad[0].y};
  for (const auto& p : c.glyph.quad) {
    box = {std::fmin(box.x0, p.x), std::fmin(box.y0, p.y), std::fmax(box.x1, p.x), std::fmax(box.y1, p.y)};
  }
  c.glyph.bbox = box;
  c.glyph.direction = {static_cast<float>(dx), static_cast<float>(dy)};
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  // The loop's bound keeps glyph() from running into the zero padding, and the cap limits the
  // layout work for one input.
  std::vector<CapturedGlyph> captured;
  while (in.at + 7 <= size && captured.size() < 4000) captured.push_back(glyph(in));
  const vl::render::text::PageText page = vl::render::text::assemble_page_text(captured, 600, 800);

  // Its first three bytes become a search term below, which may end inside a multi-byte character.
  const std::string text = page.text();
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < page.size(); ++i) all.push_back(i);
  (void)vl::render::text::extract_text(page, all);
  (void)page.selection_rects(0, page.size() + 1);
  (void)page.glyphs_in_rect(0, 0, 600, 800);
  if (const auto nearest = page.glyph_at(300, 400)) {
    (void)page.word_range(*nearest);
    (void)page.line_range(*nearest);
  }
  (void)page.find(text.substr(0, 3), false, true);
  (void)page.find("i a", true, false);
  (void)vl::render::text::find_in_page(page, [](std::span<const char32_t> chars) {
    // The second range lies past the end: for five characters the matcher reports 0 to 5 and 5 to
    // 6.
    return std::vector<std::pair<std::size_t, std::size_t>>{{0, chars.size()}, {chars.size(), chars.size() + 1}};
  });
  return 0;
}
