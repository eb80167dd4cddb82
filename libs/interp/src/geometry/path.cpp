/*
 * Keeps a path as two lists, verbs and the points they use: one for a move or line, two for a
 * quad, three for a cubic, none for a close. The building calls also track the subpath's start,
 * the current point and whether a subpath is open, which decides if the next segment needs a move
 * of its own first.
 */
#include "interp/path.hpp"

#include <algorithm>
#include <cmath>

namespace vl::interp {

void Path::move_to(double x, double y) {
  // A move after a move replaces it: an empty subpath draws nothing.
  if (!verbs_.empty() && verbs_.back() == Verb::Move) {
    points_.back() = Point{x, y};
  } else {
    verbs_.push_back(Verb::Move);
    points_.push_back(Point{x, y});
  }
  start_ = current_ = Point{x, y};
  open_ = true;
}

void Path::line_to(double x, double y) {
  // A segment after a close starts a new subpath at the closed one's start;
  // one without any current point starts at its own end.
  if (!open_) move_to(verbs_.empty() ? x : current_.x, verbs_.empty() ? y : current_.y);
  verbs_.push_back(Verb::Line);
  points_.push_back(current_ = Point{x, y});
}

void Path::quad_to(double x1, double y1, double x, double y) {
  // In an empty path the curve starts at its first control point, not at its end as a line does.
  if (!open_) move_to(verbs_.empty() ? x1 : current_.x, verbs_.empty() ? y1 : current_.y);
  verbs_.push_back(Verb::Quad);
  points_.push_back(Point{x1, y1});
  points_.push_back(current_ = Point{x, y});
}

void Path::cubic_to(double x1, double y1, double x2, double y2, double x, double y) {
  if (!open_) move_to(verbs_.empty() ? x1 : current_.x, verbs_.empty() ? y1 : current_.y);
  verbs_.push_back(Verb::Cubic);
  points_.push_back(Point{x1, y1});
  points_.push_back(Point{x2, y2});
  points_.push_back(current_ = Point{x, y});
}

void Path::close() {
  if (!open_) return;
  verbs_.push_back(Verb::Close);
  open_ = false;
  // The next segment without a move of its own then starts here.
  current_ = start_;
}

void Path::rect(double x, double y, double w, double h) {
  move_to(x, y);
  line_to(x + w, y);
  line_to(x + w, y + h);
  line_to(x, y + h);
  close();
}

// The joined path goes on from the other's last subpath, so its state is taken too; an empty one
// must leave this state alone.
void Path::append(const Path& other) {
  if (other.verbs_.empty()) return;
  verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
  open_ = other.open_;
  start_ = other.start_;
  current_ = other.current_;
}

void Path::clear() {
  verbs_.clear();
  points_.clear();
  // start_ and current_ keep old values, hidden by the verbs_.empty() tests elsewhere.
  open_ = false;
}

const Point* Path::current_point() const { return verbs_.empty() ? nullptr : &current_; }

std::size_t Path::segment_count() const {
  // A close counts as a segment: rect() gives 4, three lines and the close.
  return static_cast<std::size_t>(std::count_if(verbs_.begin(), verbs_.end(), [](Verb v) { return v != Verb::Move; }));
}

void Path::transform(const content::Matrix& m) {
  const auto map = [&m](Point& p) {
    const auto [x, y] = m.apply(p.x, p.y);
    p = Point{x, y};
  };
  for (Point& p : points_) map(p);
  // Mapped as well, so that segments added later continue in the new space.
  map(start_);
  map(current_);
}

Path Path::transformed(const content::Matrix& m) const {
  Path out = *this;
  out.transform(m);
  return out;
}

std::optional<cos::Rect> Path::bounds() const {
  if (points_.empty()) return std::nullopt;
  cos::Rect r{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  // Control points count too, so the box may be larger than the curve itself.
  for (const Point& p : points_) {
    r.x0 = std::min(r.x0, p.x);
    r.y0 = std::min(r.y0, p.y);
    r.x1 = std::max(r.x1, p.x);
    r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

std::optional<cos::Rect> Path::as_rect() const {
  // move, three or four lines (the fourth back to the start), maybe a close.
  std::size_t n = verbs_.size();
  if (n > 0 && verbs_[n - 1] == Verb::Close) --n;
  if ((n != 4 && n != 5) || verbs_[0] != Verb::Move) return std::nullopt;
  for (std::size_t i = 1; i < n; ++i) {
    if (verbs_[i] != Verb::Line) return std::nullopt;
  }
  // With only a move and lines, p[i] is the point of verbs_[i].
  const Point* p = points_.data();
  if (n == 5 && !(p[4] == p[0])) return std::nullopt;
  // Exact comparison, without tolerance: the sides must lie along the axes.
  const bool across_first = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool up_first = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!across_first && !up_first) return std::nullopt;
  // p[0] and p[2] are opposite corners in either order; rect(10, 10, -4, 3) gives x from 6 to 10.
  return cos::Rect{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x),
                   std::max(p[0].y, p[2].y)};
}

}  // namespace vl::interp
