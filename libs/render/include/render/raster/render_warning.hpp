// render::raster::RenderWarning: what the answer of a page says about how
// it was drawn, and the one text every consumer shows for it.
#pragma once

#include <cstdint>
#include <string>

namespace vl::render::raster {

// Each kept once per answer (per font for stand-in glyphs).
struct RenderWarning {
  enum class Kind : std::uint8_t {
    DrawingLimited,  // a drawing limit (operators, nesting, image memory) cut the page short
    StandInGlyphs,   // a font's text was drawn with stand-in glyphs: nothing tells its glyphs
    UnreadContent,   // reading stopped short of the end of some content: what followed was neither drawn nor read
  };
  Kind kind = Kind::DrawingLimited;
  std::string font;  // StandInGlyphs: the font's name
  bool operator==(const RenderWarning&) const = default;
};

// "page {n}: content past the page's safety budget was skipped", "page
// {n} uses the font {name}, which is not embedded and has no usable
// substitute; its text is drawn with stand-in glyphs", or "page {n} has
// content that can't be read to its end; what follows that point is
// neither shown nor searched"; page from 0, shown from 1.
std::string warning_text(const RenderWarning& warning, std::uint64_t page);

// Whether the page's text misses something because of it: content a limit
// cut short or that could not be read to its end.
bool hides_text(const RenderWarning& warning);

}  // namespace vl::render::raster
