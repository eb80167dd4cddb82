// interp::Path: a Bézier path (moves, lines, quadratic and cubic curves,
// closes) in 64-bit floating point, as the interpreter hands it to devices.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/matrix.hpp"
#include "cos/point.hpp"
#include "cos/rect.hpp"

namespace vl::interp {

using cos::Point;

// A plain value. Each verb takes its points from the point list in order:
// Move and Line one, Quad two (control, end), Cubic three (two controls,
// end), Close none.
class Path {
 public:
  enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };

  void move_to(double x, double y);
  void line_to(double x, double y);
  void quad_to(double x1, double y1, double x, double y);
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y);
  void close();
  // A closed rectangle from (x, y) with width w and height h, drawn the
  // way the re operator draws it (counter-clockwise for positive sizes).
  void rect(double x, double y, double w, double h);
  void append(const Path& other);
  void clear();

  bool empty() const { return verbs_.empty(); }
  std::span<const Verb> verbs() const { return verbs_; }
  std::span<const Point> points() const { return points_; }
  // The last point placed, when there is a current subpath.
  const Point* current_point() const;
  // Number of drawing segments (every verb but Move).
  std::size_t segment_count() const;

  Path transformed(const content::Matrix& m) const;
  void transform(const content::Matrix& m);
  // Bounding box of every point, control points included; none for a path
  // without points.
  std::optional<cos::Rect> bounds() const;
  // When the path is one axis-aligned rectangle (a move, three or four
  // lines and possibly a close), that rectangle.
  std::optional<cos::Rect> as_rect() const;

  bool operator==(const Path&) const = default;

 private:
  std::vector<Verb> verbs_;
  std::vector<Point> points_;
  bool open_ = false;  // a subpath was started and not closed
  Point start_;        // of the current subpath
  Point current_;      // the current point, when verbs_ is not empty
};

}  // namespace vl::interp
