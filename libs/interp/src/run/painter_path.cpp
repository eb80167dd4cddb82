// Path construction, painting and clipping.
#include "run/painter.hpp"

namespace vl::interp::detail {

// Counts one construction operator against the limit; callers must do this before they test
// path_cut_. With a limit of 3 the fourth segment sets the flag and is itself left out. The flag
// also keeps the warning to one per path, and end_path clears both flag and count.
void Painter::add_segment() {
  if (++path_segments_ > state_.settings.limits.path_segments && !path_cut_) {
    path_cut_ = true;
    state_.limit("a path has too many segments; the rest of it is left out");
  }
}

void Painter::move_to(double x, double y) {
  add_segment();
  // What was built before the cut stays in path_ and is still painted and clipped with.
  if (!path_cut_) path_.move_to(x, y);
}

void Painter::line_to(double x, double y) {
  add_segment();
  if (!path_cut_) path_.line_to(x, y);
}

void Painter::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
  add_segment();
  if (!path_cut_) path_.cubic_to(x1, y1, x2, y2, x3, y3);
}

void Painter::curve_to_v(double x2, double y2, double x3, double y3) {
  add_segment();
  if (path_cut_) return;
  const Point* current = path_.current_point();
  // The current point serves as the first control point. A path without one starts at (x2, y2)
  // instead, so the curve still has a defined start.
  const Point start = current ? *current : Point{x2, y2};
  path_.cubic_to(start.x, start.y, x2, y2, x3, y3);
}

void Painter::curve_to_y(double x1, double y1, double x3, double y3) {
  add_segment();
  // The end point doubles as the second control point.
  if (!path_cut_) path_.cubic_to(x1, y1, x3, y3, x3, y3);
}

// Closing is not counted, and it still works on a path that was cut.
void Painter::close_path() { path_.close(); }

void Painter::rectangle(double x, double y, double w, double h) {
  add_segment();
  if (!path_cut_) path_.rect(x, y, w, h);
}

// Only notes the rule. The clip takes effect in end_path, after the same path has been painted, so
// that painting is not clipped by it. A second clip operator before then replaces the rule.
void Painter::clip(FillRule rule) { pending_clip_ = rule; }

// Works on the path it is given and leaves the path under construction and its pending clip
// untouched.
void Painter::fill_path(const Path& path, FillRule rule) {
  if (!drawing() || path.empty()) return;
  const std::optional<Paint> p = paint(false);
  if (!p) return;
  sync_device();
  // Copies: a device may run nested content, which grows the state stack.
  const content::Matrix ctm = gs().ctm;
  device_.draw_path(path, ctm, *p, Fill{rule});
}

void Painter::draw_current_path(bool fill, FillRule rule, bool stroke) {
  if (!drawing() || path_.empty()) return;
  sync_device();
  // Copies: a device may run nested content, which grows the state stack.
  const content::Matrix ctm = gs().ctm;
  const StrokeStyle line = gs().line;
  if (fill) {
    if (const std::optional<Paint> p = paint(false)) {
      // Rectangles go to the device's own rectangle call, so a device can treat them apart from
      // general paths.
      if (const std::optional<cos::Rect> r = path_.as_rect()) {
        device_.draw_rect(*r, ctm, *p, Fill{rule});
      } else {
        device_.draw_path(path_, ctm, *p, Fill{rule});
      }
    }
  }
  if (stroke) {
    // Fetched only after the fill is drawn, because a new call to paint may release the pattern
    // objects the fill paint relies on. The order also lays the stroke over the fill.
    if (const std::optional<Paint> p = paint(true)) device_.draw_path(path_, ctm, *p, Stroke{line});
  }
}

void Painter::paint_path(PathPaint how) {
  switch (how) {
    case PathPaint::Stroke: draw_current_path(false, FillRule::NonZero, true); break;
    case PathPaint::CloseStroke:
      path_.close();
      draw_current_path(false, FillRule::NonZero, true);
      break;
    case PathPaint::Fill: draw_current_path(true, FillRule::NonZero, false); break;
    case PathPaint::FillEvenOdd: draw_current_path(true, FillRule::EvenOdd, false); break;
    case PathPaint::FillStroke: draw_current_path(true, FillRule::NonZero, true); break;
    case PathPaint::FillStrokeEvenOdd: draw_current_path(true, FillRule::EvenOdd, true); break;
    case PathPaint::CloseFillStroke:
      path_.close();
      draw_current_path(true, FillRule::NonZero, true);
      break;
    case PathPaint::CloseFillStrokeEvenOdd:
      path_.close();
      draw_current_path(true, FillRule::EvenOdd, true);
      break;
    case PathPaint::EndPath: break;
  }
  // Runs for every operator, EndPath included; that is how a path can set the clip without being
  // painted.
  end_path();
}

void Painter::end_path() {
  // Does not ask drawing(), so a path in hidden content still narrows the clip for what follows.
  if (pending_clip_) {
    // The clip is the path in device space; an empty path clips away all.
    device_.push_clip_path(path_.transformed(gs().ctm), *pending_clip_);
    pending_clip_.reset();
  }
  path_.clear();
  // The next path gets the full segment allowance again.
  path_segments_ = 0;
  path_cut_ = false;
}

}  // namespace vl::interp::detail
