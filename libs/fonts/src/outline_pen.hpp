// Receives a glyph's drawing commands and keeps them as polyline contours in
// em, flattening each curve into kCurveSegments straight segments, within a
// limit of points.
#pragma once

#include <cstddef>
#include <vector>

#include "fonts/limits.hpp"
#include "fonts/outline.hpp"
#include "fonts/parsed_font.hpp"

namespace vl::fonts::script {

class OutlinePen : public OutlineSink {
 public:
  // scale: 1 / max(units per em, 1).
  OutlinePen(double scale, std::size_t point_limit = kGlyphPointLimit) : scale_(scale), point_limit_(point_limit) {}

  void move_to(double x, double y) override;
  void line_to(double x, double y) override;
  void quad_to(double x1, double y1, double x, double y) override;
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y) override;
  void close() override;

  // Moves the current contour to the finished ones when it has at least
  // three points, and drops it otherwise.
  void finish_contour();

  double x_offset() const { return x_offset_; }
  void set_x_offset(double x) { x_offset_ = x; }
  bool overflow() const { return overflow_; }
  const std::vector<Contour>& contours() const { return contours_; }
  std::vector<Contour> take_contours() { return std::move(contours_); }

 private:
  Point transform(double x, double y) const { return {x_offset_ + x * scale_, y * scale_}; }
  Point current_point() const;
  void push(Point p);

  std::vector<Contour> contours_;
  Contour current_;
  double scale_;
  double x_offset_ = 0;
  std::size_t pushed_ = 0;
  std::size_t point_limit_;
  bool overflow_ = false;
};

}  // namespace vl::fonts::script
