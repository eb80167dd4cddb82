// A page built from the input drawn by the renderer device into pixels,
// the interpreter driving cairo as it does for every page shown: the input
// is a resources dictionary in PDF syntax, a line "%%CONTENT", then the
// page's content stream. The page is drawn whole at a small scale and as a
// tile at a large one; no crash, and every pixel stays premultiplied.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "../../interp/fuzz/fuzz_page.hpp"
#include "fuzz/checks.hpp"
#include "quenby/render.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

void draw(const interp::Document& doc, const interp::Page& page, quenby::InterpreterCache& cache,
          const quenby::RenderSettings& settings) {
  interp::Settings interpreter;
  interpreter.limits.operators = 100000;
  interpreter.limits.glyphs = 20000;
  interpreter.limits.image_pixels = 1 << 22;
  const auto [width, height] = quenby::page_pixel_size(page, settings);
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  quenby::render(doc, page, cache, interpreter, settings, pixels);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    check(pixels[i] <= pixels[i + 3] && pixels[i + 1] <= pixels[i + 3] && pixels[i + 2] <= pixels[i + 3]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto doc = interp::fuzz::document_from_input(data, size);
  if (!doc) return 0;
  const interp::Page& page = *doc->page(0);
  quenby::InterpreterCache cache;
  quenby::RenderSettings whole;
  whole.x_scale = whole.y_scale = 0.25f;
  whole.background = {1, 1, 1, 1};
  draw(*doc, page, cache, whole);
  quenby::RenderSettings tile;
  tile.x_scale = tile.y_scale = 4;
  tile.width = tile.height = 48;
  tile.origin_x = tile.origin_y = 300;
  draw(*doc, page, cache, tile);
  return 0;
}
