#include "render/raster/render_warning.hpp"

namespace vl::render::raster {

std::string warning_text(const RenderWarning& warning, std::uint64_t page) {
  const std::string number = std::to_string(page + 1);
  switch (warning.kind) {
    case RenderWarning::Kind::StandInGlyphs:
      return "page " + number + " uses the font " + warning.font +
             ", which is not embedded and has no usable substitute; its text is drawn with stand-in glyphs";
    case RenderWarning::Kind::DrawingLimited: break;
  }
  return "page " + number + ": content past the page's safety budget was skipped";
}

}  // namespace vl::render::raster
