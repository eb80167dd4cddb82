/*
 * Words a page's warnings for the reader and tells which kinds can leave text out.
 */
#include "render/raster/render_warning.hpp"

namespace vl::render::raster {

std::string warning_text(const RenderWarning& warning, std::uint64_t page) {
  // Pages count from zero inside and from one in messages: page 0 reads "page 1".
  const std::string number = std::to_string(page + 1);
  switch (warning.kind) {
    case RenderWarning::Kind::StandInGlyphs:
      return "page " + number + " uses the font " + warning.font +
             ", which is not embedded and has no usable substitute; its text is drawn with stand-in glyphs";
    case RenderWarning::Kind::UnreadContent:
      return "page " + number +
             " has content that can't be read to its end; what follows that point is neither shown nor searched";
    // Breaks to the return below the switch, which also covers a kind outside the enumeration.
    case RenderWarning::Kind::DrawingLimited: break;
  }
  return "page " + number + ": content past the page's safety budget was skipped";
}

bool hides_text(const RenderWarning& warning) {
  return warning.kind == RenderWarning::Kind::DrawingLimited || warning.kind == RenderWarning::Kind::UnreadContent;
}

}  // namespace vl::render::raster
