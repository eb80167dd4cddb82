// render::raster::PageImage: the answer to one request, success or failure.
// Failures on the render side never reach callers as errors: they are
// answers whose error is the user-facing message, with a page number from 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/raster/render_request.hpp"
#include "render/raster/render_warning.hpp"
#include "render/text/page_text.hpp"

namespace vl::render::raster {

struct PageImage {
  // Premultiplied RGBA, 8 bits a channel, rows top to bottom, width * 4
  // bytes a row; empty for text requests and failures.
  std::vector<std::uint8_t> pixels;
  std::vector<RenderWarning> warnings;
  // The failure message; none on success.
  std::optional<std::string> error;
  // When the scale asked for is more than the page can be drawn at: the
  // largest it can.
  std::optional<float> largest_scale;
  RenderRequest request;
  // A successful text request's page text.
  std::shared_ptr<const text::PageText> text;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // From the start of the request to the answer (low 32 bits).
  std::uint32_t elapsed_ms = 0;
  // The index of the service's worker whose job made the answer, for
  // seeing how evenly the work spreads; none when no job ran.
  std::optional<std::uint32_t> worker;

  bool ok() const { return !error.has_value(); }
  // Whether a drawing limit cut the page short.
  bool limited() const;
  // The pixel at (x, y); none outside the image or when the buffer does not
  // hold width * height pixels.
  std::optional<std::array<std::uint8_t, 4>> rgba(std::uint32_t x, std::uint32_t y) const;
};

}  // namespace vl::render::raster
