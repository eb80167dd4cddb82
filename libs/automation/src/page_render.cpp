// page_render: one page of an open document as a PNG picture, and what
// drawing it warned about.
#include "automation/args.hpp"
#include "automation/limits.hpp"
#include "handlers.hpp"
#include "imaging/encode_image.hpp"
#include "page_png.hpp"

namespace vl::automation {

// A failure of the encoder comes back as a ToolError, so a caller can pass it on with VL_TRY. On
// success the picture keeps its width and height in pixels beside the PNG bytes.
ToolRead<ImageContent> encode_png(std::uint32_t width, std::uint32_t height, base::ByteSpan rgba) {
  auto png = imaging::encode_image(width, height, rgba, imaging::ImageFormat::Png, 0);
  if (!png.ok()) return base::err(ToolError::msg(png.error()));
  return ImageContent{width, height, std::move(png).value()};
}

ToolResult page_render(Session& session, const Json& args) {
  VL_TRY(const auto page, session.doc_page(args));
  VL_TRY(const auto dpi_arg, args::opt_f64(args, "dpi"));
  // The default goes through the same range check as a given dpi.
  const double dpi = dpi_arg.value_or(kDefaultRenderDpi);
  if (dpi < kMinRenderDpi || dpi > kMaxRenderDpi) {
    return base::err(ToolError::invalid_argument("dpi must be between 1 and 600"));
  }
  VL_TRY(render::raster::Renderer * renderer, session.renderer(page.first->id()));
  // PDF user space has 72 units to the inch, so the scale is dpi over 72: 144 dpi gives 2, and 36
  // dpi gives 0.5.
  const render::raster::PageImage image = renderer->render({.page = page.second,
                                                            .tag = 0,
                                                            .region = std::nullopt,
                                                            .scale = static_cast<float>(dpi / 72.0),
                                                            .text_only = false});
  // A failed render ends the call here, before the pixels are read. The page index is 0-based, so
  // index 0 is reported as page 1.
  if (image.error) {
    return base::err(
        ToolError::msg("page " + std::to_string(page.second + 1) + " could not be rendered: " + *image.error));
  }
  VL_TRY(ImageContent png, encode_png(image.width, image.height, image.pixels));
  std::vector<ToolContent> answer{std::move(png)};
  // What the page warns about follows the picture; a page drawn as meant
  // answers with the picture alone.
  if (!image.warnings.empty()) {
    // The warnings are turned into plain text, since that is all the JSON part of the answer
    // carries.
    Json warnings = Json::array();
    for (const render::raster::RenderWarning& warning : image.warnings) {
      warnings.push_back(render::raster::warning_text(warning, page.second));
    }
    answer.emplace_back(Json{{"warnings", std::move(warnings)}});
  }
  return answer;
}

}  // namespace vl::automation
