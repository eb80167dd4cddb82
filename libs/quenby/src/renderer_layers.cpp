// Transparency groups and soft masks.
#include <algorithm>
#include <cmath>

#include "cairo_path.hpp"
#include "quenby/limits.hpp"
#include "renderer.hpp"

namespace vl::quenby::detail {

namespace {

// Luminance weights of the blend modes' own formula (on 0..255 values).
std::uint8_t luminance(std::uint32_t argb) {
  // Cairo's colour channels are premultiplied, so the result is the brightness of the pixel as
  // laid over black: opaque green gives 0.59 * 255 + 0.5 = 150.95, stored as 150.
  const double r = (argb >> 16) & 0xff;
  const double g = (argb >> 8) & 0xff;
  const double b = argb & 0xff;
  return static_cast<std::uint8_t>(std::clamp(0.3 * r + 0.59 * g + 0.11 * b + 0.5, 0.0, 255.0));
}

// Replaces what the clip lets through with the pattern, in device space.
void replace_with(cairo_t* cr, cairo_pattern_t* pattern) {
  detail::cairo().cairo_save(cr);
  detail::cairo().cairo_identity_matrix(cr);
  detail::cairo().cairo_set_source(cr, pattern);
  // The source operator also copies transparent pixels. With the default operator, whatever the
  // target already held would show through them.
  detail::cairo().cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  detail::cairo().cairo_paint(cr);
  detail::cairo().cairo_restore(cr);
}

}  // namespace

SharedSurface Renderer::soft_mask_surface(const interp::SoftMask& mask) {
  // Finished masks are found by identity alone, so masks that share an identity share one surface,
  // whatever their other fields say.
  if (const auto found = masks_.find(mask.identity); found != masks_.end()) return found->second;
  Surface rendered(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
  {
    Renderer nested(rendered.get(), width_, height_, std::make_shared<OutlineCache>(), glyph_masks_);
    nested.set_warnings(warnings_);
    nested.watch_band(band_unsound_);
    // The backdrop counts for luminosity only: under an alpha mask it would
    // make every pixel opaque.
    const auto backdrop = mask.backdrop.rgba8();
    // Opaque black needs no fill: pixels left untouched are zero and already come out with
    // luminance 0.
    const bool fill_backdrop = mask.kind == interp::SoftMask::Kind::Luminosity &&
                               !(backdrop[0] == 0 && backdrop[1] == 0 && backdrop[2] == 0 && backdrop[3] == 255);
    if (fill_backdrop) {
      nested.fill_canvas({mask.backdrop.r, mask.backdrop.g, mask.backdrop.b, 1.0f});
      // The mask's content is drawn in a group of its own and so meets the backdrop as one
      // composited whole.
      nested.push_transparency_group(1, nullptr, interp::BlendMode::Normal);
    }
    mask.run(nested);
    // Layers still open on the nested renderer, the backdrop's group among them, must be closed
    // before its pixels are read below.
    interp::LayerScope::unwind(nested, 0);
  }
  detail::cairo().cairo_surface_flush(rendered.get());
  SharedSurface out = share(detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_));
  const unsigned char* src = detail::cairo().cairo_image_surface_get_data(rendered.get());
  unsigned char* dst = detail::cairo().cairo_image_surface_get_data(out.get());
  // Cairo gives null data for a surface in an error state; the conversion is then skipped.
  if (src && dst) {
    const int src_stride = detail::cairo().cairo_image_surface_get_stride(rendered.get());
    const int dst_stride = detail::cairo().cairo_image_surface_get_stride(out.get());
    const bool alpha = mask.kind == interp::SoftMask::Kind::Alpha;
    for (int y = 0; y < height_; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * src_stride);
      unsigned char* out_row = dst + static_cast<std::ptrdiff_t>(y) * dst_stride;
      for (int x = 0; x < width_; ++x) {
        // Half-opaque black, 0x80000000, gives 128 in an alpha mask but 0 in a luminosity mask.
        const std::uint8_t v = alpha ? static_cast<std::uint8_t>(row[x] >> 24) : luminance(row[x]);
        // The transfer table applies to untouched pixels too, so its entry for 0 decides how much
        // shows outside the mask's content.
        out_row[x] = mask.transfer ? (*mask.transfer)[v] : v;
      }
    }
    detail::cairo().cairo_surface_mark_dirty(out.get());
  }
  masks_.emplace(mask.identity, out);
  return out;
}

void Renderer::do_set_soft_mask(const interp::SoftMask* mask) {
  current_mask_ = mask ? soft_mask_surface(*mask) : nullptr;
}

// Opens a cairo group and a matching entry in groups_, which do_pop_transparency_group takes off
// again. The entry is pushed last, so until then groups_.back() and knocking_out() still describe
// the enclosing group.
void Renderer::do_push_transparency_group(float opacity, const interp::SoftMask* mask, interp::BlendMode mode,
                                          interp::GroupKind kind) {
  Group group;
  group.translucent =
      mask != nullptr || mode != interp::BlendMode::Normal || (!groups_.empty() && groups_.back().translucent);
  // An opacity that is not finite counts as fully opaque; 2.5 is clamped to 1.
  group.opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
  if (mask) group.mask = soft_mask_surface(*mask);
  group.op = blend_operator(mode);
  group.knockout = kind.knockout;
  cairo_t* cr = cr_.get();
  if (knocking_out()) {
    // An element of a knockout group: its shape is kept beside it, over
    // the pixels it may touch.
    double x0, y0, x1, y1;
    detail::cairo().cairo_save(cr);
    detail::cairo().cairo_identity_matrix(cr);
    detail::cairo().cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    detail::cairo().cairo_restore(cr);
    // Rounding outwards keeps pixels that are partly inside: extents from 10.4 to 20.2 give left
    // 10 and width 11.
    const double left = std::floor(x0);
    const double top = std::floor(y0);
    const double w = std::ceil(x1) - left;
    const double h = std::ceil(y1) - top;
    // With an empty or oversized clip no shape is kept, and the pop falls back on the content's
    // own opacity.
    if (w > 0 && h > 0 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide) {
      group.shape.reset(
          detail::cairo().cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(w), static_cast<int>(h)));
      if (detail::cairo().cairo_surface_status(group.shape.get()) == CAIRO_STATUS_SUCCESS) {
        // The offset lets the shape be drawn in canvas coordinates: with left at 10, device column
        // 10 lands in the surface's column 0.
        detail::cairo().cairo_surface_set_device_offset(group.shape.get(), -left, -top);
      } else {
        group.shape.reset();
      }
    }
  }
  // A knockout group that is not isolated starts from what lies beneath
  // it, kept for its elements to be drawn over. Composited with another
  // blend mode, it is taken as isolated.
  const bool from_backdrop = kind.knockout && !kind.isolated && group.op == CAIRO_OPERATOR_OVER;
  if (from_backdrop) {
    // The current target has to be taken before the push below, which makes a new, empty group the
    // target.
    const Pattern beneath(detail::cairo().cairo_pattern_create_for_surface(detail::cairo().cairo_get_group_target(cr)));
    detail::cairo().cairo_push_group(cr);
    replace_with(cr, beneath.get());
    group.backdrop.reset(detail::cairo().cairo_pop_group(cr));
  }
  detail::cairo().cairo_push_group(cr);
  // The group starts as a copy of its backdrop, while group.backdrop itself stays unchanged for
  // knock_out to start each element from.
  if (group.backdrop) replace_with(cr, group.backdrop.get());
  groups_.push_back(std::move(group));
  forget_glyph_pixels();
}

void Renderer::do_pop_transparency_group() {
  cairo_t* cr = cr_.get();
  // The entry comes off first so that knocking_out() below asks about the enclosing group, and
  // record_shape does not draw into this group's shape while it serves as the mask. There must be
  // an open group.
  const Group group = std::move(groups_.back());
  groups_.pop_back();
  forget_glyph_pixels();
  Pattern content(detail::cairo().cairo_pop_group(cr));
  detail::cairo().cairo_save(cr);
  detail::cairo().cairo_identity_matrix(cr);
  // The group's opacity and mask together, as one mask.
  Pattern fade;
  // Cairo takes either a mask or a constant alpha in one call, so the two are multiplied
  // beforehand: mask value 128 at opacity 0.5 becomes about 64.
  if (group.mask && group.opacity < 1) {
    detail::cairo().cairo_push_group(cr);
    detail::cairo().cairo_set_source_surface(cr, group.mask.get(), 0, 0);
    detail::cairo().cairo_paint_with_alpha(cr, group.opacity);
    fade.reset(detail::cairo().cairo_pop_group(cr));
  }
  const auto paint = [&](cairo_operator_t op) {
    detail::cairo().cairo_set_operator(cr, op);
    detail::cairo().cairo_set_source(cr, content.get());
    if (fade) {
      detail::cairo().cairo_mask(cr, fade.get());
    } else if (group.mask) {
      detail::cairo().cairo_mask_surface(cr, group.mask.get(), 0, 0);
    } else {
      detail::cairo().cairo_paint_with_alpha(cr, group.opacity);
    }
  };
  if (group.backdrop) {
    // The group holds its backdrop too: what lies beneath is the backdrop
    // still, and the group's opacity moves it that far towards the group.
    paint(CAIRO_OPERATOR_SOURCE);
  } else if (knocking_out()) {
    // A group inside a knockout group is one of its elements, shaped by
    // where what was drawn in it lies (by its content's opacity when that
    // could not be kept).
    knock_out(
        nullptr, [&] { paint(group.op); },
        [&] {
          detail::cairo().cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
          if (group.shape) {
            detail::cairo().cairo_mask_surface(cr, group.shape.get(), 0, 0);
          } else {
            detail::cairo().cairo_mask(cr, content.get());
          }
        });
  } else {
    paint(group.op);
  }
  detail::cairo().cairo_restore(cr);
}

// Looks at all open groups, not just the innermost, because record_shape adds to every shape kept
// in the stack.
bool Renderer::shaping() const {
  return std::any_of(groups_.begin(), groups_.end(), [](const Group& g) { return g.shape != nullptr; });
}

void Renderer::clip_to(const cos::Rect* area) {
  const bool bounded =
      area && std::isfinite(area->x0) && std::isfinite(area->y0) && std::isfinite(area->x1) && std::isfinite(area->y1);
  if (!bounded) return;
  cairo_t* cr = cr_.get();
  cairo_matrix_t m;
  detail::cairo().cairo_get_matrix(cr, &m);
  const cos::Rect band = guard_band(width_, height_);
  const double x0 = std::floor(std::clamp(area->x0, band.x0, band.x1)) - 1;
  const double y0 = std::floor(std::clamp(area->y0, band.y0, band.y1)) - 1;
  const double x1 = std::ceil(std::clamp(area->x1, band.x0, band.x1)) + 1;
  const double y1 = std::ceil(std::clamp(area->y1, band.y0, band.y1)) + 1;
  detail::cairo().cairo_identity_matrix(cr);
  detail::cairo().cairo_new_path(cr);
  detail::cairo().cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  detail::cairo().cairo_clip(cr);
  detail::cairo().cairo_set_matrix(cr, &m);
}

// Only the alpha of the result matters: shape draws in opaque black, which makes alpha the
// coverage.
Pattern Renderer::shape_pattern(const std::function<void()>& shape) {
  cairo_t* cr = cr_.get();
  detail::cairo().cairo_push_group(cr);
  detail::cairo().cairo_set_source_rgba(cr, 0, 0, 0, 1);
  shape();
  return Pattern(detail::cairo().cairo_pop_group(cr));
}

// Coverage builds up under the default over operator: two elements that each half cover a pixel
// leave about three quarters in the shape.
void Renderer::record_shape(cairo_pattern_t* covered) {
  cairo_matrix_t m;
  detail::cairo().cairo_get_matrix(cr_.get(), &m);
  for (Group& group : groups_) {
    if (!group.shape) continue;
    const CairoContext shape(detail::cairo().cairo_create(group.shape.get()));
    detail::cairo().cairo_set_matrix(shape.get(), &m);
    detail::cairo().cairo_set_source(shape.get(), covered);
    detail::cairo().cairo_paint(shape.get());
  }
}

// Draws an element of the innermost group so that it replaces earlier elements instead of blending
// with them. It is drawn aside over the group's backdrop, or over nothing if none is kept, then
// copied in where its shape covers. Both callbacks run once, element first, and groups_ must not
// be empty.
void Renderer::knock_out(const cos::Rect* area, const std::function<void()>& element,
                         const std::function<void()>& shape) {
  cairo_t* cr = cr_.get();
  const Group& group = groups_.back();
  detail::cairo().cairo_save(cr);
  clip_to(area);
  detail::cairo().cairo_push_group(cr);
  if (group.backdrop) replace_with(cr, group.backdrop.get());
  element();
  const Pattern drawn(detail::cairo().cairo_pop_group(cr));
  const Pattern covered = shape_pattern(shape);
  record_shape(covered.get());
  // The source operator through a mask moves each pixel that far from
  // what it held towards the source.
  detail::cairo().cairo_identity_matrix(cr);
  detail::cairo().cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  detail::cairo().cairo_set_source(cr, drawn.get());
  // At a quarter coverage, a channel that held 200 and was drawn as 100 becomes 200 * 0.75 + 100 *
  // 0.25 = 175.
  detail::cairo().cairo_mask(cr, covered.get());
  detail::cairo().cairo_restore(cr);
}

}  // namespace vl::quenby::detail
