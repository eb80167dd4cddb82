/*
 * Gathers in bounds_ the union of the boxes of what is drawn. The draw methods turn their geometry
 * into a transformed box and pass it to add(), which cuts it to the current clip. Each entry of
 * clips_ is already intersected with the one below, so only the top is consulted; an entry without
 * a box means nothing shows.
 */
#include "interp/bbox_device.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp {

namespace {

std::optional<cos::Rect> intersect(const std::optional<cos::Rect>& a, const cos::Rect& b) {
  if (!a) return std::nullopt;
  const cos::Rect r{std::max(a->x0, b.x0), std::max(a->y0, b.y0), std::min(a->x1, b.x1), std::min(a->y1, b.y1)};
  // Boxes that merely touch are kept: 0..10 and 10..20 meet in 10..10. The negated test also
  // rejects NaN.
  if (!(r.x0 <= r.x1 && r.y0 <= r.y1)) return std::nullopt;
  return r;
}

// The longer image of the two unit axes: scaling by 2 and 3 gives 3.
double scale_of(const content::Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

}  // namespace

void BboxDevice::add(cos::Rect box) {
  for (const double v : {box.x0, box.y0, box.x1, box.y1}) {
    if (!std::isfinite(v)) return;
  }
  if (!clips_.empty()) {
    const std::optional<cos::Rect> clipped = intersect(clips_.back(), box);
    if (!clipped) return;
    box = *clipped;
  }
  if (!bounds_) {
    bounds_ = box;
  } else {
    bounds_ = cos::Rect{std::min(bounds_->x0, box.x0), std::min(bounds_->y0, box.y0), std::max(bounds_->x1, box.x1),
                        std::max(bounds_->y1, box.y1)};
  }
}

void BboxDevice::do_draw_path(const Path& path, const content::Matrix& transform, const Paint&, const DrawMode& mode) {
  const std::optional<cos::Rect> user = path.bounds();
  if (!user) return;
  cos::Rect box = transform.transform_rect(*user);
  if (const Stroke* stroke = std::get_if<Stroke>(&mode)) {
    // Half the scaled width, times the miter limit for pointed corners: width 4 at scale 1 with
    // limit 10 reaches 20 to each side, with a round join only 2.
    const double reach =
        std::max(stroke->style.width, 0.0f) * scale_of(transform) / 2 *
        (stroke->style.join == LineJoin::Miter ? std::max<double>(stroke->style.miter_limit, 1.0) : 1.0);
    box = cos::Rect{box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
  }
  add(box);
}

void BboxDevice::do_push_clip_path(const Path& path, FillRule) {
  const std::optional<cos::Rect> box = path.bounds();
  std::optional<cos::Rect> clip;
  if (box) clip = clips_.empty() ? box : intersect(clips_.back(), *box);
  // Pushed even when empty, so that each pop meets its own push.
  clips_.push_back(clip);
}

void BboxDevice::do_pop_clip_path() {
  if (!clips_.empty()) clips_.pop_back();
}

void BboxDevice::do_draw_glyph(const Glyph& glyph, const content::Matrix& transform,
                               const content::Matrix& glyph_transform, const Paint&, const GlyphMode& mode) {
  if (glyph.kind == Glyph::Kind::Type3) {
    // The glyph's program draws on this same device, so its shapes pass through add() and the
    // current clips.
    glyph.run(*this, transform, glyph_transform);
    return;
  }
  (void)mode;
  const std::optional<cos::Rect> outline = glyph.outline()->bounds();
  if (outline) add(glyph_transform.multiply(transform).transform_rect(*outline));
}

void BboxDevice::do_draw_image(const Image& image, const content::Matrix& transform) {
  add(transform.transform_rect(cos::Rect{0, 0, static_cast<double>(image.width), static_cast<double>(image.height)}));
}

}  // namespace vl::interp
