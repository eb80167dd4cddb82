// Page images with known words for the recogniser: a small page of large
// Helvetica drawn by the renderer, as RGBA.
#pragma once

#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "render/raster/renderer.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::ocr::test {

inline render::raster::PageImage rendered_text(const std::string& text, float scale) {
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(
      testkit::sized_page_pdf(500, 100, "BT /F1 36 Tf 20 40 Td (" + text + ") Tj ET"));
  render::raster::Renderer renderer(bytes, render::RenderOptions{});
  return renderer.render({.page = 0, .tag = 0, .region = std::nullopt, .scale = scale, .text_only = false});
}

}  // namespace vl::ocr::test
