/*
 * Collects points into the current contour and flattens curves by evaluating them at even steps.
 * Each point is scaled and shifted when it arrives, so a later change of the x offset leaves
 * earlier points alone.
 */
#include "outline_pen.hpp"

namespace vl::fonts::script {

void OutlinePen::move_to(double x, double y) {
  finish_contour();
  push(transform(x, y));
}

void OutlinePen::line_to(double x, double y) { push(transform(x, y)); }

void OutlinePen::quad_to(double x1, double y1, double x, double y) {
  const Point p0 = current_point();
  const Point p1 = transform(x1, y1);
  const Point p2 = transform(x, y);
  // Starts at 1 because p0 is already in the contour, and ends at t = 1, exactly on p2. At t = 0.5
  // the three points weigh 0.25, 0.5 and 0.25.
  for (int i = 1; i <= kCurveSegments; ++i) {
    const double t = static_cast<double>(i) / kCurveSegments;
    const double u = 1 - t;
    push({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
}

void OutlinePen::cubic_to(double x1, double y1, double x2, double y2, double x, double y) {
  const Point p0 = current_point();
  const Point p1 = transform(x1, y1);
  const Point p2 = transform(x2, y2);
  const Point p3 = transform(x, y);
  for (int i = 1; i <= kCurveSegments; ++i) {
    const double t = static_cast<double>(i) / kCurveSegments;
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    push({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

void OutlinePen::close() { finish_contour(); }

void OutlinePen::finish_contour() {
  // Called again with nothing pending, as after close, this does nothing.
  if (current_.size() > 2) contours_.push_back(std::move(current_));
  current_.clear();
}

// Before any point, a curve starts at the glyph's origin on the baseline.
Point OutlinePen::current_point() const { return current_.empty() ? Point{x_offset_, 0} : current_.back(); }

void OutlinePen::push(Point p) {
  // The count covers all contours of the pen, dropped ones too. With a limit of 3, the fourth
  // point is discarded and sets overflow_ for good.
  if (pushed_ >= point_limit_) {
    overflow_ = true;
    return;
  }
  ++pushed_;
  current_.push_back(p);
}

}  // namespace vl::fonts::script
