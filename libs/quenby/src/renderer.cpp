/*
 * Draws paths, clips and the canvas background on one cairo context. A path goes to fill or
 * stroke, which drop what misses the canvas, snap boxes and hairlines to the pixel grid, and pass
 * the actual drawing on as a callable to be composited. Compositing then applies the clip, soft
 * mask and blend mode held in the members. Stroke changes the context's matrix for its own drawing
 * and sets it back to the identity, because masks and direct pixel writes count on user space
 * being the pixel grid.
 */
#include "renderer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/log.hpp"
#include "cairo_path.hpp"
#include "quenby/limits.hpp"
#include "quenby/stroke_geometry.hpp"

namespace vl::quenby::detail {

namespace {

// Asks for finite entries and an invertible matrix: cairo puts a context into a lasting error
// state when it is given a singular one. A scale of 1e-7 on both axes has the determinant 1e-14
// and is refused.
bool usable(const content::Matrix& m) {
  for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
    if (!std::isfinite(v)) return false;
  }
  const double det = m.a * m.d - m.b * m.c;
  return std::isfinite(det) && std::abs(det) > 1e-12;
}

// The larger of the two axis scales, so 3 for a matrix that scales by 2 and 3.
double axis_scale(const content::Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

cairo_line_cap_t cap_of(interp::LineCap cap) {
  switch (cap) {
    case interp::LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case interp::LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

// The style's dash, lengths multiplied by scale (a stroke drawn in device
// space takes them in pixels).
void set_dash(cairo_t* cr, const interp::Path& path, const interp::StrokeStyle& style, double scale) {
  if (const auto dash = dash_pattern_for(path, style.dash)) {
    std::vector<double> values(dash->begin(), dash->end());
    for (double& v : values) v *= scale;
    // The phase is scaled along with the lengths below, or the pattern would start at another
    // place; one that is not finite counts as zero.
    const double phase = std::isfinite(style.dash_phase) ? style.dash_phase : 0.0;
    detail::cairo().cairo_set_dash(cr, values.data(), static_cast<int>(values.size()), phase * scale);
  } else {
    // The context keeps its dash from one stroke to the next, so a solid line has to clear it.
    detail::cairo().cairo_set_dash(cr, nullptr, 0, 0);
  }
}

cairo_line_join_t join_of(interp::LineJoin join) {
  switch (join) {
    case interp::LineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case interp::LineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

}  // namespace

// The table is read by the mode's numeric value, so its order must follow the enumerators of
// BlendMode. A value past its 16 entries draws as OVER.
cairo_operator_t blend_operator(interp::BlendMode mode) {
  static constexpr cairo_operator_t kOperators[] = {
      CAIRO_OPERATOR_OVER,           CAIRO_OPERATOR_MULTIPLY,       CAIRO_OPERATOR_SCREEN,
      CAIRO_OPERATOR_OVERLAY,        CAIRO_OPERATOR_DARKEN,         CAIRO_OPERATOR_LIGHTEN,
      CAIRO_OPERATOR_COLOR_DODGE,    CAIRO_OPERATOR_COLOR_BURN,     CAIRO_OPERATOR_HARD_LIGHT,
      CAIRO_OPERATOR_SOFT_LIGHT,     CAIRO_OPERATOR_DIFFERENCE,     CAIRO_OPERATOR_EXCLUSION,
      CAIRO_OPERATOR_HSL_HUE,        CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR,
      CAIRO_OPERATOR_HSL_LUMINOSITY,
  };
  const auto index = static_cast<std::size_t>(mode);
  return index < std::size(kOperators) ? kOperators[index] : CAIRO_OPERATOR_OVER;
}

Renderer::Renderer(cairo_surface_t* surface, int width, int height, std::shared_ptr<OutlineCache> outlines,
                   std::shared_ptr<GlyphMasks> glyph_masks, bool inside_pattern)
    : cr_(detail::cairo().cairo_create(surface)),
      width_(width),
      height_(height),
      outlines_(std::move(outlines)),
      glyph_masks_(std::move(glyph_masks)),
      inside_pattern_(inside_pattern) {
  // Curves are flattened to within a tenth of a device pixel.
  detail::cairo().cairo_set_tolerance(cr_.get(), 0.1);
}

Renderer::~Renderer() = default;

// Paints whatever the clip in force lets through. The save and restore keep the operator, source
// and matrix from leaking into the next draw.
void Renderer::paint_canvas(const std::array<float, 4>& rgba, cairo_operator_t op) {
  cairo_t* cr = cr_.get();
  detail::cairo().cairo_save(cr);
  detail::cairo().cairo_identity_matrix(cr);
  detail::cairo().cairo_set_operator(cr, op);
  detail::cairo().cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
  detail::cairo().cairo_paint(cr);
  detail::cairo().cairo_restore(cr);
}

void Renderer::fill_canvas(const std::array<float, 4>& rgba) { paint_canvas(rgba, CAIRO_OPERATOR_OVER); }

// Leaves the box in except unpainted, for a caller that puts the background there itself. On a 100
// × 80 canvas, a box {10, 5, 90, 75} leaves strips of 100 × 5 above and below and 10 × 70 at
// either side. They must not overlap, or a translucent background would be laid down twice.
void Renderer::fill_canvas_beneath(const std::array<float, 4>& rgba, const std::array<int, 4>& except) {
  const auto [x0, y0, x1, y1] = except;
  if (x0 >= x1 || y0 >= y1) {
    paint_canvas(rgba, CAIRO_OPERATOR_DEST_OVER);
    return;
  }
  // The strips around the box, each its own paint: cut by a whole-pixel
  // box, the clip in force stays one box, which covers each pixel as it
  // did alone.
  const std::array<std::array<int, 4>, 4> strips{{
      {0, 0, width_, y0},
      {0, y1, width_, height_},
      {0, y0, x0, y1},
      {x1, y0, width_, y1},
  }};
  cairo_t* cr = cr_.get();
  for (const auto& [left, top, right, bottom] : strips) {
    // A box that touches a side of the canvas leaves no strip there.
    if (left >= right || top >= bottom) continue;
    detail::cairo().cairo_save(cr);
    detail::cairo().cairo_identity_matrix(cr);
    detail::cairo().cairo_new_path(cr);
    detail::cairo().cairo_rectangle(cr, left, top, right - left, bottom - top);
    detail::cairo().cairo_clip(cr);
    paint_canvas(rgba, CAIRO_OPERATOR_DEST_OVER);
    detail::cairo().cairo_restore(cr);
  }
}

bool Renderer::needs_translucency() const {
  return current_mask_ != nullptr || (!groups_.empty() && groups_.back().translucent) || blend_ != CAIRO_OPERATOR_OVER;
}

void Renderer::warn(interp::Warning::Kind kind, const std::string& text) {
  // Each text is reported once, and after 64 different ones nothing more is. The size is tested
  // first so that the set stops growing as well.
  if (warned_.size() >= 64 || !warned_.insert(text).second) return;
  VL_LOG(Warn, "quenby::renderer", text);
  if (warnings_) warnings_(interp::Warning{kind, text});
}

// Raises the watcher's flag and tells the caller to stop; with no watcher it returns false and
// drawing goes on.
bool Renderer::stop_band() const {
  if (band_unsound_) *band_unsound_ = true;
  return band_unsound_ != nullptr;
}

bool Renderer::stops_band(const content::Matrix& placement) const {
  const content::Matrix& m = placement;
  const bool whole_pixels =
      m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == std::floor(m.e) && m.f == std::floor(m.f);
  // The order matters: stop_band has a side effect, so it may run only when the placement is not a
  // move by whole pixels.
  return !whole_pixels && stop_band();
}

// The callable can run twice, once for the picture and once, with shape_only_ set, for the
// coverage that a knockout or an enclosing shape needs. It must therefore set up its own path each
// time. Knocking out takes precedence when both apply, and it receives both drawings as callables.
void Renderer::composite_with(const cos::Rect& area, const interp::Path* clip, void (*run)(void*), void* state) {
  if (band_stopped()) return;
  if (!knocking_out() && !shaping()) {
    composite_plainly(clip, run, state);
    return;
  }
  const auto shape = [&] {
    shape_only_ = true;
    // Neither the soft mask nor the blend mode shape an element.
    const SharedSurface mask = std::exchange(current_mask_, nullptr);
    // Both members are put back after the draw, since later elements still need them.
    const cairo_operator_t blend = std::exchange(blend_, CAIRO_OPERATOR_OVER);
    composite_plainly(clip, run, state);
    current_mask_ = mask;
    blend_ = blend;
    shape_only_ = false;
  };
  if (knocking_out()) {
    knock_out(
        &area, [&] { composite_plainly(clip, run, state); }, shape);
    return;
  }
  composite_plainly(clip, run, state);
  cairo_t* cr = cr_.get();
  detail::cairo().cairo_save(cr);
  // The clip to the element's area holds just while its shape is made and recorded; the restore
  // below lifts it.
  clip_to(&area);
  const Pattern covered = shape_pattern(shape);
  record_shape(covered.get());
  detail::cairo().cairo_restore(cr);
}

// Runs the drawing once under the optional clip, then the mask and blend mode. The clip is taken
// in device space, like the matrix it is appended with.
void Renderer::composite_plainly(const interp::Path* clip, void (*run)(void*), void* state) {
  cairo_t* cr = cr_.get();
  const auto draw = [&] { run(state); };
  const auto clipped_draw = [&] {
    if (clip) {
      detail::cairo().cairo_save(cr);
      // A path left over on the context would otherwise become part of the clip.
      detail::cairo().cairo_new_path(cr);
      append_fill_path(cr, *clip, content::Matrix::identity(), width_, height_);
      detail::cairo().cairo_clip(cr);
      draw();
      detail::cairo().cairo_restore(cr);
    } else {
      draw();
    }
  };
  if (!current_mask_) {
    detail::cairo().cairo_set_operator(cr, blend_);
    clipped_draw();
    return;
  }
  // cairo has no mask that stays in force: each draw goes into a group that
  // is then painted through the mask.
  detail::cairo().cairo_push_group(cr);
  // Inside the group the element is drawn with OVER, as the group starts empty and holds no
  // backdrop to blend with. The blend mode is applied once, when the group is painted through the
  // mask. Popping restores the state from before the push, so the operator has to be set again
  // after it.
  detail::cairo().cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  clipped_draw();
  detail::cairo().cairo_pop_group_to_source(cr);
  detail::cairo().cairo_set_operator(cr, blend_);
  detail::cairo().cairo_mask_surface(cr, current_mask_.get(), 0, 0);
}

// Sets pen, joins, caps and dash on the context and returns how far the stroke can reach from its
// path in user units, the asked width in pixels, and whether it counts as a zero-width line. A
// width of 3 under a scale of 2 with miter limit 10 gives a reach of 15 and a device width of 6.
Renderer::AppliedStroke Renderer::apply_stroke(const interp::StrokeStyle& style, bool thin, const interp::Path& path,
                                               const content::Matrix& transform) {
  cairo_t* cr = cr_.get();
  const double s = axis_scale(transform);
  const double asked = std::isfinite(style.width) ? style.width : 1.0;
  // Inside patterns and Type 3 glyphs no pixel minimum applies, just the floor of 0.01 user units
  // below.
  const bool widened = !inside_pattern_ && !inside_type3_ && s > 0;
  // Glyph outlines keep their quarter-pixel floor even at zero width.
  const bool zero_width = widened && !thin && !(asked > 0);
  const double minimum = zero_width ? kZeroWidthStrokePixels : kMinStrokePixels;
  double w = std::max(asked, 0.01);
  // The minimum is in pixels, so it is divided by the scale. With a minimum of 0.25, a width of 1
  // at scale 0.1 covers 0.1 pixels and is raised to 2.5.
  if (widened && minimum > s * w) w = minimum / s;
  if (std::isfinite(s) && s > 0) {
    // Limits the pen to four times the canvas's width plus height, 5600 pixels for 600 × 800.
    const double cap = 4.0 * (width_ + height_);
    if (s * w > cap) w = cap / s;
  }
  detail::cairo().cairo_set_line_width(cr, w);
  detail::cairo().cairo_set_line_join(cr, join_of(style.join));
  const double miter = std::isfinite(style.miter_limit) ? std::max<double>(style.miter_limit, 1.0) : 10.0;
  detail::cairo().cairo_set_miter_limit(cr, miter);
  detail::cairo().cairo_set_line_cap(cr, cap_of(style.cap));
  set_dash(cr, path, style, 1);
  // A miter's tip lies up to the limit times half the width from the path, and a square cap's
  // corner √2 times. A limit that is not finite makes the reach infinite, so such a stroke is not
  // dropped for lying off the canvas.
  const double f =
      std::isfinite(style.miter_limit) ? std::max<double>(std::abs(style.miter_limit), std::sqrt(2.0)) : INFINITY;
  return {w * 0.5 * f, s * std::max(asked, 0.0), zero_width};
}

void Renderer::fill(const interp::Path& path, const content::Matrix& transform, const interp::Paint& paint,
                    interp::FillRule rule) {
  if (!visible_on_canvas(path, transform, 0, width_, height_)) return;
  cairo_t* cr = cr_.get();
  const std::optional<cos::Rect> box = path.bounds();
  // A path without bounds is composited over the whole canvas.
  const cos::Rect area = box ? transform.transform_rect(*box) : cos::Rect{0, 0, double(width_), double(height_)};
  // A box along the pixel grid fills whole pixels, so that cells of a
  // table or a chart meet without a pale seam between them.
  interp::Path snapped;
  const std::optional<cos::Rect> rect = path.as_rect();
  std::optional<cos::Rect> grid = rect ? snap_filled_box(*rect, transform) : std::nullopt;
  if (grid) {
    // Kept to the band, a box wider than a double holds keeps finite sides.
    const cos::Rect band = guard_band(width_, height_);
    grid = cos::Rect{std::max(grid->x0, band.x0), std::max(grid->y0, band.y0), std::min(grid->x1, band.x1),
                     std::min(grid->y1, band.y1)};
    snapped.rect(grid->x0, grid->y0, grid->x1 - grid->x0, grid->y1 - grid->y0);
  }
  composite(paint, grid ? *grid : area, [&] {
    detail::cairo().cairo_new_path(cr);
    // The snapped box is already in device pixels; applying the transform again would move it.
    append_fill_path(cr, grid ? snapped : path, grid ? content::Matrix::identity() : transform, width_, height_);
    detail::cairo().cairo_set_fill_rule(
        cr, rule == interp::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    detail::cairo().cairo_fill(cr);
  });
}

void Renderer::stroke(const interp::Path& path, const content::Matrix& transform, const interp::Paint& paint,
                      const interp::StrokeStyle& style, bool thin) {
  if (!usable(transform)) return;
  cairo_t* cr = cr_.get();
  // This has to come before the visibility test, which needs the reach, and before the area below,
  // which reads the line width back from the context.
  const AppliedStroke applied = apply_stroke(style, thin, path, transform);
  if (!visible_on_canvas(path, transform, applied.reach, width_, height_)) return;
  // Hairlines along the pixel grid are drawn in device space on whole
  // rows or columns; dashes then need one scale along both axes.
  const double s = axis_scale(transform);
  std::optional<SnappedStroke> snapped;
  // Under a scale of 2 by 3, a dash of 4 is 8 pixels long across and 12 down, which no single
  // factor can express.
  const bool even_scale =
      std::abs(std::hypot(transform.a, transform.b) - std::hypot(transform.c, transform.d)) <= 1e-9 * s;
  if (!thin && applied.device_width < kMaxSnappedStrokePixels && (style.dash.empty() || even_scale)) {
    snapped = snap_stroke(path, transform, applied.device_width);
  }
  // A shading is evaluated over the path's box grown by the stroke's width.
  const std::optional<cos::Rect> box = path.bounds();
  cos::Rect area = box ? transform.transform_rect(*box) : cos::Rect{0, 0, double(width_), double(height_)};
  // Grown by the full width on each side, though the pen reaches half of it from a straight
  // segment.
  const double grow = std::max(detail::cairo().cairo_get_line_width(cr) * s, snapped ? snapped->width : 0.0);
  area = cos::Rect{area.x0 - grow, area.y0 - grow, area.x1 + grow, area.y1 + grow};
  const interp::Path& drawn = snapped ? snapped->path : path;
  const content::Matrix placed = snapped ? content::Matrix::identity() : transform;
  // A snapped path is drawn under the identity matrix, so width and dash, set in user units by
  // apply_stroke, are replaced by lengths in pixels.
  if (snapped) {
    detail::cairo().cairo_set_line_width(cr, snapped->width);
    set_dash(cr, path, style, s);
  }
  composite(paint, area, [&] {
    detail::cairo().cairo_new_path(cr);
    // A zero-width line is drawn aliased, one pixel a step and its ends
    // (a dash's too) on whole pixels, as the peers draw it.
    if (applied.zero_width) detail::cairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const cairo_matrix_t m = to_cairo(placed);
    detail::cairo().cairo_set_matrix(cr, &m);
    if (!append_user_path(cr, drawn, placed, width_, height_)) {
      // Too far out for cairo: the segments cut to the band, in device space.
      detail::cairo().cairo_identity_matrix(cr);
      detail::cairo().cairo_set_line_width(cr, detail::cairo().cairo_get_line_width(cr) * axis_scale(placed));
      append_cut_segments(cr, drawn, placed, width_, height_);
    }
    detail::cairo().cairo_stroke(cr);
    // Not before cairo_stroke: the pen takes its shape from the matrix in force when the stroke is
    // made, so an uneven scale would be lost.
    detail::cairo().cairo_identity_matrix(cr);
    detail::cairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  });
}

// Nothing changes on the context yet; the operator is set when the next element is composited.
void Renderer::do_set_blend_mode(interp::BlendMode mode) { blend_ = blend_operator(mode); }

void Renderer::do_draw_path(const interp::Path& path, const content::Matrix& transform, const interp::Paint& paint,
                            const interp::DrawMode& mode) {
  if (const interp::Fill* f = std::get_if<interp::Fill>(&mode)) {
    fill(path, transform, paint, f->rule);
  } else {
    stroke(path, transform, paint, std::get<interp::Stroke>(mode).style, false);
  }
}

// The box is not lost by going through a path: fill finds it again with as_rect and can still snap
// it.
void Renderer::do_draw_rect(const cos::Rect& rect, const content::Matrix& transform, const interp::Paint& paint,
                            const interp::DrawMode& mode) {
  interp::Path path;
  path.rect(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
  do_draw_path(path, transform, paint, mode);
}

// Keeps clip_boxes_ in step with cairo's saved states, one entry for each push. An entry is the
// clip in force as a box, or empty when some clip in the stack is not a box.
void Renderer::do_push_clip_path(const interp::Path& path, interp::FillRule rule) {
  cairo_t* cr = cr_.get();
  std::optional<cos::Rect> box = path.as_rect();
  // A box clips to every pixel it touches, as the peers clip: an image or
  // a page filling it shows whole on its edge pixels instead of blended by
  // coverage.
  interp::Path snapped;
  const bool rectangular = box.has_value();
  if (rectangular) {
    // The path may run from any corner, so the sides are put in order first.
    box = whole_pixels_touched(cos::Rect{std::min(box->x0, box->x1), std::min(box->y0, box->y1),
                                         std::max(box->x0, box->x1), std::max(box->y0, box->y1)});
    snapped.rect(box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0);
  }
  if (box && !clip_boxes_.empty()) {
    // Within a clip that is not a box the result is unknown, so the entry stays empty. Boxes
    // intersect: 0..100 and 50..200 leave 50..100. Disjoint boxes leave a low side above the high
    // one.
    const std::optional<cos::Rect>& outer = clip_boxes_.back();
    box = outer ? std::optional(cos::Rect{std::max(box->x0, outer->x0), std::max(box->y0, outer->y0),
                                          std::min(box->x1, outer->x1), std::min(box->y1, outer->y1)})
                : std::nullopt;
  }
  clip_boxes_.push_back(box);
  detail::cairo().cairo_save(cr);
  detail::cairo().cairo_identity_matrix(cr);
  detail::cairo().cairo_new_path(cr);
  append_fill_path(cr, rectangular ? snapped : path, content::Matrix::identity(), width_, height_);
  detail::cairo().cairo_set_fill_rule(
      cr, rule == interp::FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  detail::cairo().cairo_clip(cr);
}

void Renderer::do_pop_clip_path() {
  if (!clip_boxes_.empty()) clip_boxes_.pop_back();
  // Besides lifting the clip, this returns the context's matrix, operator and pen to what they
  // were at the push; blend_ and the other members keep their values.
  detail::cairo().cairo_restore(cr_.get());
}

}  // namespace vl::quenby::detail
