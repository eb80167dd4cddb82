#include "engine/page_warnings.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

#include "engine/rendering.hpp"
#include "render/raster/renderer.hpp"
#include "render/raster/text_reader.hpp"

namespace vl::engine {

std::vector<std::string> page_warnings(const FileBytes& file, const std::optional<std::string>& password,
                                       std::uint64_t pages, std::shared_ptr<const interp::Document> parse) {
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  // Drawn as render draws a page, with appearances made for these pages
  // alone, so that a long document's other pages are never read.
  std::vector<std::uint64_t> wanted(pages);
  std::iota(wanted.begin(), wanted.end(), std::uint64_t{0});
  PageDrawing drawing = page_drawing(file, password, wanted, std::move(parse));
  render::raster::Renderer renderer(std::move(drawing.bytes), std::move(options), std::move(drawing.parse));
  // A batch at a time, so that the answers held stay few however many
  // pages are asked for. Pages past the end answer with an error and no
  // warning.
  constexpr std::uint64_t kBatch = 64;
  render::raster::TextReader reader(renderer, 0, render::text::TextOrder::None);
  std::vector<std::string> texts;
  for (std::uint64_t start = 0; start < pages; start += kBatch) {
    const std::span<const std::uint64_t> batch =
        std::span(wanted).subspan(start, std::min<std::uint64_t>(kBatch, pages - start));
    for (const render::raster::PageImage& answer : reader.read(batch)) {
      for (const render::raster::RenderWarning& warning : answer.warnings) {
        texts.push_back(render::raster::warning_text(warning, answer.request.page));
      }
    }
  }
  return texts;
}

}  // namespace vl::engine
