#include "engine/page_warnings.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/rendering.hpp"
#include "render/raster/renderer.hpp"
#include "render/raster/text_reader.hpp"

namespace vl::engine {

std::vector<std::string> page_warnings(const FileBytes& file, const std::optional<std::string>& password,
                                       std::uint64_t pages) {
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  render::raster::Renderer renderer(file_render_bytes(file, password), std::move(options));
  // A batch at a time, so that the answers held stay few however long the
  // document is.
  constexpr std::uint64_t kBatch = 64;
  render::raster::TextReader reader(renderer, 0, render::text::TextOrder::Content);
  std::vector<std::string> texts;
  const std::uint64_t count = std::min(renderer.page_count(), pages);
  for (std::uint64_t start = 0; start < count; start += kBatch) {
    std::vector<std::uint64_t> batch;
    for (std::uint64_t page = start; page < std::min(count, start + kBatch); ++page) batch.push_back(page);
    for (const render::raster::PageImage& answer : reader.read(batch)) {
      for (const render::raster::RenderWarning& warning : answer.warnings) {
        texts.push_back(render::raster::warning_text(warning, answer.request.page));
      }
    }
  }
  return texts;
}

}  // namespace vl::engine
