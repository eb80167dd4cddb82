// quenby::render: one page drawn into premultiplied 8-bit RGBA pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "interp/document.hpp"
#include "interp/settings.hpp"
#include "quenby/interpreter_cache.hpp"

namespace vl::quenby {

// The interpreter's settings for a render: handed to the interpreter as
// they are.
using InterpreterSettings = interp::Settings;

struct RenderSettings {
  // Output size in pixels; computed from the page when absent.
  std::optional<std::uint16_t> width;
  std::optional<std::uint16_t> height;
  float x_scale = 1;  // pixels per point
  float y_scale = 1;
  // Red, green, blue, alpha in 0..1, painted before the page.
  std::array<float, 4> background{0, 0, 0, 0};
  // Offset in output pixels of the output's top-left corner within the
  // scaled page: one tile of a large page.
  float origin_x = 0;
  float origin_y = 0;
  // One band of rows of a larger output, which must be byte for byte those
  // rows of the whole: drawing stops at the first thing whose pixels would
  // depend on where the band starts, and the render says so.
  bool band = false;
  // Every byte of the buffer is zero already (as a newly allocated one
  // is), so the render does not clear it again: a pass over the pixels
  // that costs about as much as drawing a page of text.
  bool buffer_clear = false;
};

struct RenderNotes {
  // A band met something it cannot draw exactly; its pixels are unusable.
  bool band_unsound = false;
};

// Per axis: the explicit size, else floor(display size × scale) clamped to
// 0..65535.
std::pair<std::uint16_t, std::uint16_t> page_pixel_size(const interp::Page& page, const RenderSettings& settings);

// Draws the page (content, then annotations) into buffer: premultiplied
// RGBA, rows top to bottom, four bytes a pixel. Does nothing when the
// buffer's length is not width × height × 4.
RenderNotes render(const interp::Document& document, const interp::Page& page, InterpreterCache& cache,
                   const InterpreterSettings& interpreter_settings, const RenderSettings& settings,
                   std::span<std::uint8_t> buffer);

}  // namespace vl::quenby
