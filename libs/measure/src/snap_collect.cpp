// Collecting a page's snap geometry: the page content and the forms it
// draws are walked as a painter would, keeping only painted paths, within
// fixed budgets of bytes, walks, nesting, segments and points.
#include <algorithm>
#include <array>
#include <set>

#include "content/matrix.hpp"
#include "content/operation_reader.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "measure/annotation.hpp"
#include "measure/snap.hpp"

namespace vl::measure::snap {

namespace {

namespace names = cos::names;

// A walk at depth 32 is refused. With the page itself at depth 0, forms can nest 31 levels deep.
constexpr int kMaxFormDepth = 32;
constexpr std::uint64_t kMaxWalks = 4096;
constexpr std::uint64_t kMaxDecodedBytes = 16777216;
constexpr std::size_t kMaxSegments = 20000;
constexpr std::size_t kMaxSnapPoints = 40000;
constexpr std::size_t kMaxSavedMatrices = 256;
constexpr int kMaxCurveDepth = 12;
constexpr double kFlatness = 0.2;
constexpr double kMinSegmentLength = 1e-9;

using Matrix = content::Matrix;

// Sticks at the maximum instead of wrapping to a small number, which would hand a spent budget
// back to the walk.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

bool in_bounds(std::span<const Point> points) { return check_geometry(points).ok(); }

// The last N operands as numbers; none when fewer or one is not a number.
template <std::size_t N>
std::optional<std::array<double, N>> last_numbers(std::span<const cos::Object> operands) {
  if (operands.size() < N) return std::nullopt;
  std::array<double, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    // Counts from the end: with operands 1 2 3 and N = 2 the indexes are 1 and 2, giving 2 and 3.
    // Extra leading operands are ignored, whatever their type.
    const std::optional<double> v = operands[operands.size() - N + i].as_f64();
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

// The path under construction: kept apart until painted or discarded.
struct PendingPath {
  SnapGeometry geometry;

  std::size_t point_count() const { return geometry.endpoints.size() + geometry.midpoints.size(); }

  // On false nothing was stored, and add_line then adds no snap points either. Only a full list
  // marks truncation; a segment that is out of bounds or no longer than 1e-9 is dropped silently.
  bool add_segment(Point a, Point b) {
    if (geometry.segments.size() > kMaxSegments - 1) {
      geometry.truncated = true;
      return false;
    }
    const Point ends[] = {a, b};
    if (!in_bounds(ends) || distance(a, b) <= kMinSegmentLength) return false;
    geometry.segments.push_back({a, b});
    return true;
  }

  void add_points(Point a, Point b, Point middle) {
    if (point_count() > kMaxSnapPoints - 1) {
      geometry.truncated = true;
      return;
    }
    geometry.endpoints.push_back(a);
    geometry.endpoints.push_back(b);
    geometry.midpoints.push_back(middle);
  }

  void add_line(Point a, Point b) {
    if (add_segment(a, b)) add_points(a, b, midpoint(a, b));
  }

  // The number of chords kept.
  std::size_t flatten(Point p0, Point p1, Point p2, Point p3, int depth) {
    if (geometry.segments.size() >= kMaxSegments) {
      geometry.truncated = true;
      return 0;
    }
    // Halves the curve until both control points lie within 0.2 of the chord. The distance is to
    // the chord as a segment, not an endless line, so controls beyond its ends, or a loop whose
    // ends meet, still force a split. At depth 12 the chord is taken as it is, which caps one
    // curve at 4096 chords.
    if (depth < kMaxCurveDepth) {
      const Segment chord{p0, p3};
      const double d = std::max(distance(p1, closest_point(chord, p1)), distance(p2, closest_point(chord, p2)));
      if (d > kFlatness) {
        // Splits at parameter 1/2 by repeated midpoints. For (0,0), (0,8), (8,8), (8,0): m01 is
        // (0,4), m12 (4,8), m23 (8,4), then m012 (2,6), m123 (6,6) and the split point m (4,6).
        const Point m01 = midpoint(p0, p1), m12 = midpoint(p1, p2), m23 = midpoint(p2, p3);
        const Point m012 = midpoint(m01, m12), m123 = midpoint(m12, m23);
        const Point m = midpoint(m012, m123);
        return flatten(p0, m01, m012, m, depth + 1) + flatten(m, m123, m23, p3, depth + 1);
      }
    }
    return add_segment(p0, p3) ? 1 : 0;
  }

  // Snap points belong to the whole curve, not to its chords: the two ends and the point at
  // parameter 1/2, where the four points weigh 1, 3, 3 and 1 eighths. A curve with no chord kept
  // gets none.
  void add_curve(Point p0, Point p1, Point p2, Point p3) {
    if (flatten(p0, p1, p2, p3, 0) == 0) return;
    const Point half{(p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8};
    add_points(p0, p3, half);
  }
};

// Walks content recursively: walk_object decodes a stream or an array of them, walk_bytes runs the
// operators, and Do leads through draw_form back to walk_object. The byte and walk totals span the
// whole recursion, so a form drawn many times is charged each time.
class Collector {
 public:
  explicit Collector(const cos::Document& document) : document_(document) {}

  SnapGeometry geometry;

  void walk_object(const cos::Resolved<cos::Object>& object, const cos::Resolved<cos::Dictionary>& resources,
                   const Matrix& ctm, int depth) {
    // Once truncated is set, no further form is entered, but a walk already under way goes on with
    // its own paths.
    if (depth >= kMaxFormDepth || streams_ >= kMaxWalks || geometry.truncated) {
      geometry.truncated = true;
      return;
    }
    const cos::Resolved<cos::Object> resolved = cos::resolve(document_, object);
    if (const cos::Object::Array* parts = resolved->as_array()) {
      base::ByteVec buffer;
      // Parts are joined and walked once, since a path or a q may begin in one part and end in
      // another. Parts that are not streams are skipped.
      for (const cos::Object& part : *parts) {
        const cos::Resolved<cos::Stream> stream = cos::stream(document_, cos::Resolved<cos::Object>(resolved, &part));
        if (!stream) continue;
        const std::uint64_t budget = remaining();
        // bytes_ is charged only later, in walk_bytes, so the bytes gathered here are taken off
        // the budget by hand. This test also keeps the subtraction below from wrapping.
        if (buffer.size() >= budget) {
          geometry.truncated = true;
          break;
        }
        auto bytes = stream->decoded_content_strict(budget - buffer.size());
        if (!bytes) {
          geometry.unreadable = saturating_add(geometry.unreadable, 1);
          continue;
        }
        buffer.insert(buffer.end(), bytes->begin(), bytes->end());
        // A newline keeps the last token of one part from running into the first token of the
        // next.
        buffer.push_back(10);
      }
      walk_bytes(buffer, resources, ctm, depth);
      return;
    }
    if (const cos::Stream* stream = resolved->as_stream()) {
      const std::uint64_t budget = remaining();
      if (budget == 0) {
        geometry.truncated = true;
        return;
      }
      auto bytes = stream->decoded_content_strict(budget);
      if (!bytes) {
        geometry.unreadable = saturating_add(geometry.unreadable, 1);
        return;
      }
      walk_bytes(*bytes, resources, ctm, depth);
    }
  }

 private:
  // Compares before subtracting, because the newlines added between parts can take bytes_ past the
  // limit and an unsigned difference would wrap.
  std::uint64_t remaining() const { return bytes_ >= kMaxDecodedBytes ? 0 : kMaxDecodedBytes - bytes_; }

  // Counts committed and pending items together, so a long path that is never painted uses up the
  // budget too. walk_bytes asks before each operator.
  bool over_limits(const PendingPath& path) const {
    return geometry.segments.size() + path.geometry.segments.size() >= kMaxSegments ||
           geometry.endpoints.size() + geometry.midpoints.size() + path.point_count() >= kMaxSnapPoints;
  }

  void commit(PendingPath& path) {
    auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(geometry.segments, path.geometry.segments);
    append(geometry.endpoints, path.geometry.endpoints);
    append(geometry.midpoints, path.geometry.midpoints);
    geometry.truncated = geometry.truncated || path.geometry.truncated;
    path = PendingPath{};
  }

  // Drops the geometry but keeps the truncation mark, as a limit was met all the same.
  void discard(PendingPath& path) {
    geometry.truncated = geometry.truncated || path.geometry.truncated;
    path = PendingPath{};
  }

  // The matrix, its saved stack and the current point are local, so a form cannot disturb the
  // state of its caller. A path still pending when the data ends is dropped with them.
  void walk_bytes(base::ByteSpan data, const cos::Resolved<cos::Dictionary>& resources, const Matrix& start,
                  int depth) {
    bytes_ = saturating_add(bytes_, data.size());
    streams_ = saturating_add(streams_, 1);
    Matrix ctm = start;
    std::vector<Matrix> saved;
    std::optional<Point> current;
    std::optional<Point> subpath;
    PendingPath path;
    // Points are transformed as they are read, so current and subpath are already in page space
    // and a later cm does not move them.
    auto t = [&](double x, double y) {
      const auto [px, py] = ctm.apply(x, y);
      return Point{px, py};
    };
    auto close_and_commit = [&] {
      if (current && subpath) path.add_line(*current, *subpath);
      commit(path);
      current.reset();
      subpath.reset();
    };
    content::OperationReader reader(data);
    while (reader.next()) {
      if (over_limits(path)) {
        geometry.truncated = true;
        return;
      }
      const std::string_view op = reader.keyword();
      const std::span<const cos::Object> operands = reader.operands();
      if (op == "q") {
        if (saved.size() >= kMaxSavedMatrices) {
          geometry.truncated = true;
          return;
        }
        saved.push_back(ctm);
      } else if (op == "Q") {
        if (saved.empty()) {
          // A surplus Q restores the matrix this stream began with, so a form keeps its placement.
          ctm = start;
        } else {
          ctm = saved.back();
          saved.pop_back();
        }
      } else if (op == "cm") {
        // The operand matrix goes on the left, the order draw_form also uses for a form's matrix.
        // A malformed matrix leaves ctm alone.
        if (const std::optional<Matrix> m = Matrix::from_operands(operands)) ctm = m->multiply(ctm);
      } else if (op == "m") {
        if (const auto n = last_numbers<2>(operands)) current = subpath = t((*n)[0], (*n)[1]);
      } else if (op == "l") {
        const auto n = last_numbers<2>(operands);
        if (n && current) {
          const Point to = t((*n)[0], (*n)[1]);
          path.add_line(*current, to);
          // The point moves even when add_line dropped the segment, so the next line starts where
          // the content says.
          current = to;
        }
      } else if (op == "c" || op == "v" || op == "y") {
        curve(op, operands, t, current, path);
      } else if (op == "h") {
        if (current && subpath) {
          path.add_line(*current, *subpath);
          current = subpath;
        }
      } else if (op == "re") {
        // A flat rectangle such as 10 10 0 5 re keeps its two long edges, which coincide, while
        // the two of zero length are dropped.
        if (const auto n = last_numbers<4>(operands)) {
          const auto [x, y, w, h] = *n;
          const Point c0 = t(x, y), c1 = t(x + w, y), c2 = t(x + w, y + h), c3 = t(x, y + h);
          path.add_line(c0, c1);
          path.add_line(c1, c2);
          path.add_line(c2, c3);
          path.add_line(c3, c0);
          current = subpath = c0;
        }
      } else if (op == "S") {
        // S strokes the path as it stands, so no closing line is added, unlike s and the filling
        // operators below.
        commit(path);
        current.reset();
        subpath.reset();
      } else if (op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" ||
                 op == "b*") {
        close_and_commit();
      } else if (op == "n") {
        discard(path);
        current.reset();
        subpath.reset();
      } else if (op == "Do") {
        if (!operands.empty()) {
          if (const base::ByteVec* name = operands[0].as_name()) draw_form(*name, resources, ctm, depth);
        }
      }
    }
  }

  template <typename Transform>
  void curve(std::string_view op, std::span<const cos::Object> operands, const Transform& t,
             std::optional<Point>& current, PendingPath& path) {
    if (!current) return;
    std::array<Point, 4> p;
    p[0] = *current;
    if (op == "c") {
      const auto n = last_numbers<6>(operands);
      if (!n) return;
      p[1] = t((*n)[0], (*n)[1]);
      p[2] = t((*n)[2], (*n)[3]);
      p[3] = t((*n)[4], (*n)[5]);
    } else {
      const auto n = last_numbers<4>(operands);
      if (!n) return;
      const Point a = t((*n)[0], (*n)[1]);
      const Point b = t((*n)[2], (*n)[3]);
      // v takes the current point as its first control point; y takes the end point as its second.
      p[1] = op == "v" ? *current : a;
      p[2] = op == "v" ? a : b;
      p[3] = b;
    }
    // An out of bounds curve is skipped whole, and current stays where it was.
    if (!in_bounds(p)) return;
    path.add_curve(p[0], p[1], p[2], p[3]);
    current = p[3];
  }

  void draw_form(const base::ByteVec& name, const cos::Resolved<cos::Dictionary>& resources, const Matrix& ctm,
                 int depth) {
    const cos::Resolved<cos::Dictionary> xobjects = cos::dictionary(document_, resources, names::kXObject);
    if (!xobjects) return;
    const cos::Object* entry = xobjects->get(name);
    if (!entry) return;
    const std::optional<cos::ObjectId> ref = entry->as_reference();
    // Stops a form that draws itself, directly or through others. The number is erased after the
    // walk, so the same form can still be drawn twice in a row.
    if (ref && drawing_.contains(ref->number)) return;
    const cos::Resolved<cos::Object> form_object = cos::resolve(document_, cos::Resolved<cos::Object>(xobjects, entry));
    const cos::Stream* form = form_object->as_stream();
    // get_name is asked first, so get is known to find an entry before it is dereferenced.
    if (!form || !form->dict.get_name(names::kSubtype) || !form->dict.get(names::kSubtype)->is_name("Form")) return;
    const cos::Resolved<cos::Dictionary> form_dict(form_object, &form->dict);
    Matrix matrix = Matrix::identity();
    if (const cos::Resolved<cos::Object::Array> m = cos::array(document_, form_dict, names::kMatrix)) {
      matrix = Matrix::from_operands(*m).value_or(Matrix::identity());
    }
    cos::Resolved<cos::Dictionary> form_resources = cos::dictionary(document_, form_dict, names::kResources);
    // A form without resources of its own looks names up in those of the stream that draws it.
    if (!form_resources) form_resources = resources;
    if (ref) drawing_.insert(ref->number);
    walk_object(form_object, form_resources, matrix.multiply(ctm), depth + 1);
    if (ref) drawing_.erase(ref->number);
  }

  const cos::Document& document_;
  std::set<std::uint32_t> drawing_;  // forms being drawn: a stack, not a visited list
  std::uint64_t bytes_ = 0;
  std::uint64_t streams_ = 0;
};

}  // namespace

base::Result<SnapGeometry, Error> collect_page_geometry(const cos::Document& document, std::uint64_t page) {
  VL_TRY(const PageRef p, page_at(document, page));
  Collector collector(document);
  const cos::Object* contents = p.dictionary.get(names::kContents);
  if (!contents) return std::move(collector.geometry);
  cos::Resolved<cos::Dictionary> resources =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(p.dictionary), names::kResources);
  const cos::Dictionary empty;
  // Without resources the page's own paths are still walked; Do then finds no form to enter.
  if (!resources) resources = cos::Resolved<cos::Dictionary>(empty);
  collector.walk_object(cos::Resolved<cos::Object>(*contents), resources, Matrix::identity(), 0);
  return std::move(collector.geometry);
}

}  // namespace vl::measure::snap
