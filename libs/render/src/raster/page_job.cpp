/*
 * Runs one request against a parsed document, either extracting the page's text or drawing it.
 * run_page_job picks the path and turns exceptions into crashed failures; for images, rasterise
 * looks up the page, has geometry settle scale and output size, and draws into the band it was
 * given or a buffer of its own. page_band_layout uses the same geometry, so that a page's bands
 * agree with the page drawn whole. Its bounds must therefore stay in step with the clamps geometry
 * applies to tiles.
 */
#include "raster/page_job.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/large_pages.hpp"
#include "raster/answers.hpp"
#include "render/raster/scale.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::render::raster {

namespace {

// Tile requests: scale and size bounds.
constexpr float kMinTileScale = 0.01f;
constexpr float kMaxTileScale = 400;
constexpr std::uint32_t kMaxTileSide = 4096;
// Both side limits fit in 16 bits, which the casts at the end of geometry rely on.
constexpr std::uint32_t kMaxPageSide = 8192;
// A page narrower or lower than this is not drawn.
constexpr float kLeastPageSide = 0.5f;

// The renderer's settings for a request (its output size explicit), or
// the failure that answers it.
struct Geometry {
  // Complete only when failure is empty: the failing paths return before the size is set.
  quenby::RenderSettings render;
  std::optional<JobOutcome> failure;
};

Geometry geometry(const interp::Page& page, bool strict_scale, const RenderRequest& request) {
  Geometry out;
  const auto width = static_cast<float>(page.width);
  const auto height = static_cast<float>(page.height);
  // The isfinite tests are needed for NaN, which would pass both comparisons with the least side.
  if (!std::isfinite(width) || !std::isfinite(height) || width < kLeastPageSide || height < kLeastPageSide) {
    out.failure = JobOutcome::failure(message::empty_page_box(request.page, width, height));
    return out;
  }
  quenby::RenderSettings& render = out.render;
  std::uint32_t out_width;
  std::uint32_t out_height;
  if (request.region) {
    // fmax and fmin pass over a NaN scale: it becomes the smallest.
    const float s = std::fmin(std::fmax(request.scale, kMinTileScale), kMaxTileScale);
    render.x_scale = render.y_scale = s;
    // A region of width 0 is drawn 1 pixel wide, and one of 5000 is cut to 4096, without a
    // failure.
    out_width = std::clamp<std::uint32_t>(request.region->width, 1, kMaxTileSide);
    out_height = std::clamp<std::uint32_t>(request.region->height, 1, kMaxTileSide);
    render.origin_x = static_cast<float>(request.region->x);
    render.origin_y = static_cast<float>(request.region->y);
  } else {
    const float m = max_scale(width, height, request.scale);
    // Strict requests are refused for a scale that is NaN, infinite, zero, negative or above m.
    // Others are drawn at m, whatever they asked for.
    if (strict_scale && (!std::isfinite(request.scale) || !(request.scale > 0) || request.scale > m)) {
      out.failure = JobOutcome::failure(message::scale_refused(request.page, request.scale, m));
      // Tells the requester which scale would have been accepted; build_answer copies it into the
      // answer.
      std::get<JobOutcome::Failure>(out.failure->result).largest_scale = m;
      return out;
    }
    render.x_scale = render.y_scale = m;
    out_width = std::min(pixel_extent(width, m), kMaxPageSide);
    out_height = std::min(pixel_extent(height, m), kMaxPageSide);
  }
  render.width = static_cast<std::uint16_t>(out_width);
  render.height = static_cast<std::uint16_t>(out_height);
  render.background = {1, 1, 1, 1};
  return out;
}

JobOutcome rasterise(const interp::Document& document, quenby::InterpreterCache& cache,
                     const quenby::InterpreterSettings& settings, bool strict_scale,
                     std::optional<std::span<std::uint8_t>> band, const RenderRequest& request) {
  // The order matters: the page must exist before its box is measured, and the geometry must hold
  // before any pixels are allocated.
  const interp::Page* page = document.page(request.page);
  if (!page) return JobOutcome::failure(message::page_missing(request.page));
  Geometry fit = geometry(*page, strict_scale, request);
  if (fit.failure) return std::move(*fit.failure);
  quenby::RenderSettings& render = fit.render;
  render.band = band.has_value();
  // The whole page's pixels are made here, zeroed; a band's are the page's
  // bytes for those rows, zeroed when made and drawn by that band alone.
  render.buffer_clear = true;
  // The size comes from the renderer itself, so the buffer matches what it will draw.
  const auto [w, h] = quenby::page_pixel_size(*page, render);
  JobOutcome::Success image;
  image.width = w;
  image.height = h;
  if (band) {
    // The span must match the drawn size exactly: a band of 4096 by 1000 pixels needs 16,384,000
    // bytes. Any other length would not line up with its rows, so it is refused before drawing.
    if (band->size() != std::size_t{w} * h * 4) return JobOutcome::failure(message::too_large(request.page));
    image.band_unsound = quenby::render(document, *page, cache, settings, render, *band).band_unsound;
    // image.pixels stays empty here, which BandSet::image takes as the sign that the band drew
    // into the page's buffer.
    return JobOutcome{std::move(image)};
  }
  // Caught here so that a lack of memory for the image is answered as a page too large; further
  // out it would count as a renderer crash.
  try {
    base::zeroed_on_large_pages(image.pixels, std::size_t{w} * h * 4);
  } catch (const std::bad_alloc&) {
    // Within the size bounds, yet more than this process can have now.
    return JobOutcome::failure(message::too_large(request.page));
  }
  image.band_unsound = quenby::render(document, *page, cache, settings, render, image.pixels).band_unsound;
  return JobOutcome{std::move(image)};
}

}  // namespace

std::optional<BandLayout> page_band_layout(const interp::Document& document, bool strict_scale,
                                           const RenderRequest& request) {
  // Text has no rows to share out, and a request with a region is already a tile.
  if (request.text_only || request.region) return std::nullopt;
  const interp::Page* page = document.page(request.page);
  if (!page) return std::nullopt;
  const Geometry fit = geometry(*page, strict_scale, request);
  // A band is a tile: as wide as the page, at the page's own scale.
  const float scale = fit.render.x_scale;
  // Bands go through geometry again as tiles, which clamps scale to 0.01 to 400 and width to 4096.
  // A page beyond these would get bands that differ from it, so it is not split. The failure is
  // tested before width is read, as width is unset then, and the negated range also turns away a
  // NaN scale.
  if (fit.failure || !(scale >= kMinTileScale && scale <= kMaxTileScale) || *fit.render.width > kMaxTileSide) {
    return std::nullopt;
  }
  // The last value caps a band's rows, since geometry cuts taller tiles: a page 8192 high needs at
  // least 2 bands.
  return BandLayout{*fit.render.width, *fit.render.height, scale, kMaxTileSide};
}

std::shared_ptr<const interp::Document> parse_document(const DocumentBytes& bytes, const std::string* password) {
  try {
    // A null password is passed on as none at all, which differs from an empty one. The view
    // points into the caller's string, so that must last through the parse.
    auto parsed = interp::Document::parse(bytes, password ? std::optional<std::string_view>(*password) : std::nullopt);
    if (!parsed) return nullptr;
    return std::move(parsed).value();
  } catch (...) {
    return nullptr;
  }
}

quenby::InterpreterSettings interpreter_settings(const RenderOptions& options) {
  quenby::InterpreterSettings settings;
  settings.layers = options.layers;
  settings.fields_and_links_only = options.hide_comments;
  return settings;
}

JobOutcome run_page_job(const interp::Document& document, quenby::InterpreterCache& cache,
                        const quenby::InterpreterSettings& settings, bool strict_scale,
                        std::optional<std::span<std::uint8_t>> band, const RenderRequest& request) {
  // On this path strict_scale and band have no effect.
  if (request.text_only) {
    try {
      std::optional<text::PageText> page_text =
          text::extract_page_text(document, request.page, settings, cache.interpreter(), request.text_order);
      if (!page_text) return JobOutcome::failure(message::page_missing(request.page));
      JobOutcome::Success success;
      success.text = std::make_shared<const text::PageText>(std::move(*page_text));
      return JobOutcome{std::move(success)};
    } catch (...) {
      // The true marks the failure as a crash, unlike the missing page above, which is an ordinary
      // answer.
      return JobOutcome::failure(message::text_crashed(request.page, failure_message(std::current_exception())), true);
    }
  }
  try {
    // Failures that rasterise returns pass through unchanged; only exceptions become crashes.
    return rasterise(document, cache, settings, strict_scale, band, request);
  } catch (...) {
    return JobOutcome::failure(message::renderer_crashed(request.page, failure_message(std::current_exception())),
                               true);
  }
}

}  // namespace vl::render::raster
