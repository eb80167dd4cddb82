// Images and stencil masks: decoded at about the size they are drawn at,
// checked against the buffer limits, downsampled to device size and filled
// into their rectangle; whatever cannot be drawn is skipped with a warning.
#include <algorithm>
#include <cmath>

#include "base/fallible.hpp"
#include "cairo_path.hpp"
#include "quenby/stroke_geometry.hpp"
#include "renderer.hpp"

namespace vl::quenby::detail {

namespace {

using Kind = interp::Warning::Kind;

content::Matrix scale(double x, double y) { return content::Matrix{x, 0, 0, y, 0, 0}; }

std::uint32_t hint_side(double v) {
  v = std::ceil(v);
  if (!(v > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(v, 4294967295.0));
}

// The lengths of the transform's images of (1, 0) and (0, 1), as 32-bit
// floats; none when the transform or a length is not finite and positive.
std::optional<std::pair<float, float>> axis_scales(const content::Matrix& m) {
  for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  const auto sx = static_cast<float>(std::hypot(m.a, m.b));
  const auto sy = static_cast<float>(std::hypot(m.c, m.d));
  if (!std::isfinite(sx) || !std::isfinite(sy) || !(sx > 0) || !(sy > 0)) return std::nullopt;
  return std::make_pair(sx, sy);
}

interp::Path unit_rect(double w, double h) {
  interp::Path path;
  path.rect(0, 0, w, h);
  return path;
}

// A surface pattern mapping the image's pixels through placement; the
// surface may hold its rows from first_row on. The row is taken off after
// the inversion, so that a strip samples exactly where the whole image
// would.
Pattern image_pattern(cairo_surface_t* surface, const content::Matrix& placement, cairo_filter_t filter,
                      cairo_extend_t extend, std::uint32_t first_row = 0) {
  const std::optional<content::Matrix> inverse = placement.invert();
  if (!inverse) return nullptr;
  Pattern pattern(detail::cairo().cairo_pattern_create_for_surface(surface));
  cairo_matrix_t m = to_cairo(*inverse);
  m.y0 -= first_row;
  detail::cairo().cairo_pattern_set_matrix(pattern.get(), &m);
  detail::cairo().cairo_pattern_set_filter(pattern.get(), filter);
  detail::cairo().cairo_pattern_set_extend(pattern.get(), extend);
  return pattern;
}

// The transform keeps an image's axes along the device's.
bool axis_aligned(const content::Matrix& m) { return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0); }

// An image whose axes stay axes on the device is stretched over every
// pixel it touches (its edges moved out to whole pixels): each of them then
// shows one sample, none is blended with what lies beneath, the sampling
// grid is that of the pixels filled, and images that meet edge to edge
// still meet. A glyph's bitmap has its edges moved to the nearest pixel
// edges instead, at least a pixel apart, as glyph renderers set them: moved
// out, each glyph came out up to two pixels wider and bolder.
content::Matrix grid_fit(const content::Matrix& m, std::uint32_t width, std::uint32_t height, bool glyph = false) {
  if (!axis_aligned(m)) return m;
  const cos::Rect box = m.transform_rect(cos::Rect{0, 0, double(width), double(height)});
  const auto nearest = [](double v) { return std::floor(v + 0.5); };
  const cos::Rect fitted =
      glyph ? cos::Rect{nearest(box.x0), nearest(box.y0), nearest(box.x1), nearest(box.y1)} : whole_pixels_touched(box);
  const double x0 = fitted.x0;
  const double y0 = fitted.y0;
  const double x1 = std::max(fitted.x1, x0 + 1);
  const double y1 = std::max(fitted.y1, y0 + 1);
  const double w = box.x1 - box.x0;
  const double h = box.y1 - box.y0;
  if (!(w > 0) || !(h > 0) || std::abs(x0) > 1e9 || std::abs(y0) > 1e9) return m;
  const content::Matrix fit{
      (x1 - x0) / w, 0, 0, (y1 - y0) / h, x0 - box.x0 * (x1 - x0) / w, y0 - box.y0 * (y1 - y0) / h};
  return m.multiply(fit);
}

// A stencil asks for the very size it would be filtered down to here: a
// mask of one bit a pixel then comes boxed to it and is drawn as it is.
interp::ImageHint stencil_hint(const content::Matrix& transform, std::uint32_t width, std::uint32_t height,
                               bool glyph) {
  const auto scales = axis_scales(grid_fit(transform, width, height, glyph));
  if (!scales) return {};
  // Fitted to whole device pixels, the scales held in floats come out a
  // hair over them: without the hair the mask is boxed to the pixels it
  // covers, not one more that a second filtering would drop again.
  constexpr double kHair = 1 - 1e-6;
  const auto [w, h] = resample_target(width, height, scales->first * kHair, scales->second * kHair);
  return {w, h};
}

HeldPixels hold(const interp::ImagePixels& pixels) {
  HeldPixels held;
  held.width = pixels.width;
  held.height = pixels.height;
  held.channels = static_cast<std::uint32_t>(pixels.channels());
  held.view = pixels.bytes;
  return held;
}

}  // namespace

void Renderer::do_draw_image(const interp::Image& image, const content::Matrix& given) {
  const bool glyph_bitmap = inside_type3_ && image.is_mask;
  // An upright glyph's bitmap is set on the corner of the pixel its origin
  // falls in; a turned one where the glyph is placed.
  const content::Matrix transform =
      glyph_bitmap && axis_aligned(given)
          ? given.multiply(content::Matrix::translate(bitmap_shift_.first, bitmap_shift_.second))
          : given;
  // Only an image drawn at its own size on whole pixels keeps its pixels
  // in a band: others stop it before they are decoded.
  if (band_stopped() || stops_band(transform)) return;
  // Images off the canvas or outside the clip are not decoded at all.
  const interp::Path box = unit_rect(image.width, image.height);
  if (!visible_on_canvas(box, transform, 0, width_, height_)) return;
  double cx0, cy0, cx1, cy1;
  detail::cairo().cairo_clip_extents(cr_.get(), &cx0, &cy0, &cx1, &cy1);
  const cos::Rect device = transform.transform_rect(cos::Rect{0, 0, double(image.width), double(image.height)});
  if (device.x1 < cx0 || device.x0 > cx1 || device.y1 < cy0 || device.y0 > cy1) return;
  if (!image.is_mask) {
    // Decoders may stop at the size the image is drawn at.
    const interp::ImageHint hint{hint_side(std::hypot(transform.a, transform.b) * image.width),
                                 hint_side(std::hypot(transform.c, transform.d) * image.height)};
    if (const auto decoded = image.decode(hint)) draw_raster_image(transform, *decoded, image.alpha);
  } else if (image.paint) {
    const interp::ImageHint hint = stencil_hint(transform, image.width, image.height, glyph_bitmap);
    if (!glyph_bitmap) {
      if (const auto stencil = image.decode_stencil(hint)) draw_stencil_image(transform, *stencil, *image.paint);
    } else if (const auto bits = image.decode_stencil({})) {
      // A glyph's bitmap keeps its own bits for its filter. Upright and
      // drawn smaller, it is boxed from them onto the pixels it falls on,
      // once: resampled and then stretched again, it came out soft. Turned,
      // it is resampled with the filter that keeps its strokes.
      const bool shrinks = hint.width > 0 && hint.height > 0 && hint.width <= bits->width &&
                           hint.height <= bits->height && (hint.width < bits->width || hint.height < bits->height);
      const bool whole = bits->bytes.size() == std::size_t{bits->width} * bits->height;
      if (shrinks && whole && axis_aligned(transform)) {
        draw_stencil_image(transform, box_glyph_bitmap(*bits, hint.width, hint.height), *image.paint);
      } else {
        draw_stencil_image(transform, *bits, *image.paint);
      }
    }
  }
}

void Renderer::draw_raster_image(const content::Matrix& transform, const interp::DecodedImage& image, float opacity) {
  const interp::ImagePixels& colour = image.colour;
  draw_rgba_image(scale(colour.x_scale, colour.y_scale).multiply(transform), colour,
                  image.alpha ? &*image.alpha : nullptr, opacity);
}

void Renderer::draw_rgba_image(const content::Matrix& declared, const interp::ImagePixels& colour,
                               const interp::ImagePixels* alpha, float opacity) {
  const content::Matrix transform = grid_fit(declared, colour.width, colour.height);
  if (!axis_scales(transform)) {
    warn(Kind::DamagedContent, "Image has an invalid transform and was skipped");
    return;
  }
  if (image_buffer_len(colour.width, colour.height, colour.channels()) != colour.bytes.size()) {
    warn(Kind::SafetyLimit, "Image has invalid or over-limit source dimensions/data and was skipped");
    return;
  }
  HeldPixels held = hold(colour);
  if (alpha) {
    if (image_buffer_len(alpha->width, alpha->height, 1) != alpha->bytes.size()) {
      warn(Kind::SafetyLimit, "Image has invalid or over-limit alpha dimensions/data and was skipped");
      return;
    }
    if (alpha->width != colour.width || alpha->height != colour.height || alpha->interpolate != colour.interpolate) {
      draw_with_alpha_mask(transform, colour, *alpha, opacity);
      return;
    }
    // Colour and opacity together, filtered as one.
    held.alpha = alpha->bytes;
  }
  const std::optional<PreparedImage> prepared = prepare_image(held, colour.interpolate, transform, false, true);
  if (prepared) fill_image_rect(*prepared, opacity);
}

void Renderer::draw_with_alpha_mask(const content::Matrix& transform, const interp::ImagePixels& colour,
                                    const interp::ImagePixels& alpha, float opacity) {
  // The opacity's pixels mapped onto the colour's grid.
  const content::Matrix alpha_transform =
      scale(static_cast<double>(colour.width) / alpha.width, static_cast<double>(colour.height) / alpha.height)
          .multiply(transform);
  const std::optional<PreparedImage> image = prepare_image(hold(colour), colour.interpolate, transform, false);
  if (!image) return;
  const std::optional<PreparedImage> mask = prepare_image(hold(alpha), alpha.interpolate, alpha_transform, true);
  if (!mask) return;
  if (stops_band(image->placement) || stops_band(mask->placement)) return;
  const Pattern source = image_pattern(image->surface.get(), image->placement, image->filter,
                                       image->padded ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
  const Pattern opacity_mask = image_pattern(mask->surface.get(), mask->placement, mask->filter, CAIRO_EXTEND_NONE);
  if (!source || !opacity_mask) return;
  cairo_t* cr = cr_.get();
  const interp::Path rect = unit_rect(colour.width, colour.height);
  auto draw = [&] {
    detail::cairo().cairo_save(cr);
    detail::cairo().cairo_set_source(cr, source.get());
    detail::cairo().cairo_new_path(cr);
    append_fill_path(cr, rect, transform, width_, height_);
    detail::cairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    detail::cairo().cairo_clip(cr);
    if (shape_only_) {
      detail::cairo().cairo_set_source_rgba(cr, 0, 0, 0, 1);
      detail::cairo().cairo_paint(cr);
    } else if (opacity >= 1) {
      detail::cairo().cairo_mask(cr, opacity_mask.get());
    } else {
      detail::cairo().cairo_push_group(cr);
      detail::cairo().cairo_mask(cr, opacity_mask.get());
      detail::cairo().cairo_pop_group_to_source(cr);
      detail::cairo().cairo_paint_with_alpha(cr, opacity);
    }
    detail::cairo().cairo_restore(cr);
  };
  composite_source(transform.transform_rect(cos::Rect{0, 0, double(colour.width), double(colour.height)}), nullptr,
                   draw);
}

void Renderer::draw_stencil_image(const content::Matrix& stencil_transform, const interp::ImagePixels& stencil,
                                  const interp::Paint& paint) {
  const content::Matrix transform = grid_fit(scale(stencil.x_scale, stencil.y_scale).multiply(stencil_transform),
                                             stencil.width, stencil.height, inside_type3_);
  if (!axis_scales(transform)) {
    warn(Kind::DamagedContent, "Image has an invalid transform and was skipped");
    return;
  }
  if (image_buffer_len(stencil.width, stencil.height, 1) != stencil.bytes.size()) {
    warn(Kind::SafetyLimit, "Image has invalid or over-limit source dimensions/data and was skipped");
    return;
  }
  const std::optional<PreparedImage> mask = prepare_image(hold(stencil), stencil.interpolate, transform, true);
  if (!mask || stops_band(mask->placement)) return;
  const Pattern coverage = image_pattern(mask->surface.get(), mask->placement, mask->filter, CAIRO_EXTEND_NONE);
  if (!coverage) return;
  cairo_t* cr = cr_.get();
  const cos::Rect area = transform.transform_rect(cos::Rect{0, 0, double(stencil.width), double(stencil.height)});
  // The paint (a colour, a pattern or a shading) through the coverage.
  composite(paint, area, [&] { detail::cairo().cairo_mask(cr, coverage.get()); });
}

std::optional<Renderer::PreparedImage> Renderer::prepare_image(const HeldPixels& pixels, bool interpolate,
                                                               const content::Matrix& transform, bool as_mask,
                                                               bool in_strips) {
  const auto scales = axis_scales(transform);
  if (!scales) {
    warn(Kind::DamagedContent, "Image has an invalid transform and was skipped");
    return std::nullopt;
  }
  const std::uint32_t w = pixels.width;
  const std::uint32_t h = pixels.height;
  PreparedImage out;
  out.filter = interpolate ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
  const auto [tw, th] = resample_target(w, h, scales->first, scales->second);
  const bool shrinks = tw != w || th != h;
  // In a glyph, a transparent border lets the filter fade the edges out as
  // a glyph's outline would.
  const int border = inside_type3_ && !as_mask ? 2 : 0;
  std::uint32_t held_width = w;  // the size the surface holds
  std::uint32_t held_height = h;
  if (shrinks) {
    // Glyph bitmaps drawn small keep their strokes with the better filter.
    if (inside_type3_) out.filter = CAIRO_FILTER_GOOD;
    std::optional<imaging::Resampler> plan;
    ResampleOutcome outcome = plan_resample(pixels, tw, th, plan);
    if (outcome == ResampleOutcome::Done) {
      // A glyph's image has a border and a wider filter than a strip's
      // extra rows hold.
      const std::uint32_t rows = in_strips && border == 0 ? strip_rows() : 0;
      if (rows > 0 && th > rows) {
        out.strips = std::move(plan);
        out.source = &pixels;
        out.strip_rows = rows;
      } else {
        outcome = resample_rows(pixels, *plan, {}, border, as_mask, out.surface);
      }
    }
    switch (outcome) {
      case ResampleOutcome::Done:
        held_width = tw;
        held_height = th;
        break;
      case ResampleOutcome::OverLimit:
        if (!backend_buffer_len(w, h, 4)) {
          warn(Kind::SafetyLimit,
               "Image resampling exceeded its buffer limit and the original resolution cannot fit the backend; "
               "image skipped");
          return std::nullopt;
        }
        warn(Kind::SafetyLimit, "Image resampling exceeded its buffer limit; retaining the original resolution");
        break;
      case ResampleOutcome::Failed:
        warn(Kind::SafetyLimit, "Image resampling failed or exceeded its buffer limit; falling back to source data");
        break;
    }
  }
  if (!backend_buffer_len(held_width, held_height, 4)) {
    warn(Kind::SafetyLimit,
         shrinks ? "Image resampling failed and the original resolution cannot fit the backend; image skipped"
                 : "Image resampling exceeded its buffer limit and the original resolution cannot fit the backend; "
                   "image skipped");
    return std::nullopt;
  }
  // The held pixels still cover the declared grid.
  content::Matrix placement = scale(static_cast<double>(w) / held_width, static_cast<double>(h) / held_height);
  if (border > 0) {
    if (!backend_buffer_len(std::uint64_t{held_width} + 4, std::uint64_t{held_height} + 4, 4)) {
      warn(Kind::SafetyLimit, "Image glyph padding exceeded its buffer limit and the image was skipped");
      return std::nullopt;
    }
    placement = content::Matrix::translate(-border, -border).multiply(placement);
    out.padded = true;
  }
  if (!out.surface && !out.strips) out.surface = as_mask ? pack_mask(pixels) : pack_surface(pixels, border);
  if (!out.surface && !out.strips) {
    warn(Kind::SafetyLimit, border > 0 ? "Image glyph padding could not be allocated and the image was skipped"
                                       : "Image RGBA buffer could not be allocated and the image was skipped");
    return std::nullopt;
  }
  out.placement = placement.multiply(transform);
  return out;
}

void Renderer::fill_image_rect(const PreparedImage& image, float opacity) {
  if (stops_band(image.placement)) return;
  const cairo_extend_t extend = image.padded ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD;
  if (!image.strips) {
    cairo_surface_t* surface = image.surface.get();
    const auto width = static_cast<std::uint32_t>(detail::cairo().cairo_image_surface_get_width(surface));
    const auto height = static_cast<std::uint32_t>(detail::cairo().cairo_image_surface_get_height(surface));
    composite_source(image.placement.transform_rect(cos::Rect{0, 0, double(width), double(height)}), nullptr, [&] {
      paint_image_rows(surface, 0, image, extend, {width, 0, height}, opacity);
    });
    return;
  }
  const std::uint32_t width = image.strips->size().target_width;
  const std::uint32_t height = image.strips->size().target_height;
  const std::uint32_t rows = image.strip_rows;
  composite_source(image.placement.transform_rect(cos::Rect{0, 0, double(width), double(height)}), nullptr, [&] {
    // An element's shape in a knockout group is its box, for which no
    // pixel is downsampled.
    if (shape_only_) {
      paint_image_rows(nullptr, 0, image, extend, {width, 0, height}, opacity);
      return;
    }
    for (std::uint32_t first = 0; first < height; first += rows) {
      const std::uint32_t end = std::min(height, first + rows);
      // A row more on either side: the filter reads the neighbours of the
      // rows it paints, as it would on the whole surface.
      const std::uint32_t top = first > 0 ? first - 1 : 0;
      Surface strip;
      if (resample_rows(*image.source, *image.strips, {top, std::min(height, end + 1)}, 0, false, strip) !=
          ResampleOutcome::Done) {
        warn(Kind::SafetyLimit, "Image resampling failed and the rest of the image was skipped");
        return;
      }
      paint_image_rows(strip.get(), top, image, extend, {width, first, end}, opacity);
    }
  });
}

void Renderer::paint_image_rows(cairo_surface_t* surface, std::uint32_t surface_row, const PreparedImage& image,
                                cairo_extend_t extend, const ImageRows& rows, float opacity) {
  const Pattern pattern =
      surface && !shape_only_ ? image_pattern(surface, image.placement, image.filter, extend, surface_row) : nullptr;
  if (!pattern && !shape_only_) return;
  cairo_t* cr = cr_.get();
  interp::Path rect;
  rect.rect(0, rows.first, rows.width, rows.end - rows.first);
  // Pixel centres decide which pixels the image covers: images that meet
  // edge to edge leave no seam between them, nor do the strips of one.
  detail::cairo().cairo_save(cr);
  if (pattern) detail::cairo().cairo_set_source(cr, pattern.get());
  detail::cairo().cairo_new_path(cr);
  append_fill_path(cr, rect, image.placement, width_, height_);
  detail::cairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  detail::cairo().cairo_clip(cr);
  detail::cairo().cairo_paint_with_alpha(cr, shape_only_ ? 1.0 : opacity);
  detail::cairo().cairo_restore(cr);
}

}  // namespace vl::quenby::detail
