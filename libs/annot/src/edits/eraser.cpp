// The ink eraser: strokes resampled densely, touched samples dropped, the
// remaining runs kept as strokes of their own.
#include <algorithm>
#include <cmath>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "annot/limits.hpp"
#include "annot/refresh.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/numbers.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

using Stroke = std::vector<Point>;

Error bad_path() { return Error::invalid("invalid eraser path"); }

// An element that is no array becomes an empty stroke, and an odd number at the end is dropped:
// five numbers make two points.
std::vector<Stroke> read_strokes(const cos::Document& document, const cos::Dictionary& dict) {
  std::vector<Stroke> strokes;
  const cos::Resolved<cos::Object::Array> array = cos::array(document, dict, names::kInkList);
  if (!array) return strokes;
  for (const cos::Object& element : *array) {
    const std::vector<double> numbers =
        detail::number_elements(document, cos::Resolved<cos::Object>(array, &element)).value_or(std::vector<double>{});
    Stroke stroke;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) stroke.push_back({numbers[i], numbers[i + 1]});
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

// Samples a segment a → b is cut into (b itself not counted).
std::size_t segment_samples(Point a, Point b, double step) {
  const double n = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step);
  // Written as a negation so that NaN is caught along with 0, the result for two equal points.
  if (!(n >= 1)) return 1;
  // Capped while still a double, since converting a value too large for size_t is undefined. A
  // segment that reaches the cap is sampled more coarsely than step.
  return static_cast<std::size_t>(std::min(n, static_cast<double>(kMaxEraserSegmentSamples)));
}

// How many points the strokes resample into; counted before anything is
// made, saturating at the budget.
std::size_t sample_count(const std::vector<Stroke>& strokes, double step) {
  // Has to count as resampled builds: one sample for the last point and segment_samples for each
  // segment. It stops once past the budget, so a larger result means only "too many".
  std::size_t total = 0;
  for (const Stroke& stroke : strokes) {
    if (stroke.empty()) continue;
    total += 1;
    for (std::size_t i = 0; i + 1 < stroke.size() && total <= kMaxEraserSamples; ++i) {
      total += segment_samples(stroke[i], stroke[i + 1], step);
    }
    if (total > kMaxEraserSamples) break;
  }
  return total;
}

// Each segment gives its start and inner samples and the last point is added once, so joints are
// not doubled. From (0, 0) to (10, 0) with step 3 there are 4 samples, at 0, 2.5, 5 and 7.5, and
// then 10.
Stroke resampled(const Stroke& stroke, double step) {
  Stroke dense;
  if (stroke.empty()) return dense;
  for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
    const Point a = stroke[i];
    const Point b = stroke[i + 1];
    const std::size_t n = segment_samples(a, b, step);
    for (std::size_t k = 0; k < n; ++k) {
      const double t = static_cast<double>(k) / static_cast<double>(n);
      dense.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  dense.push_back(stroke.back());
  return dense;
}

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // t is the position of the nearest point along the segment, held to its ends: for (13, 4) and a
  // segment from (0, 0) to (10, 0) it is 1.3, cut to 1, and the distance 5. A segment without
  // length is treated as the point a.
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

bool touched(Point p, std::span<const Point> path, double radius) {
  // A path of one point has no segment for the loop below, so a single click is tested as a disc.
  // A distance equal to the radius counts as touched.
  if (path.size() == 1) return std::hypot(p.x - path[0].x, p.y - path[0].y) <= radius;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (distance_to_segment(p, path[i], path[i + 1]) <= radius) return true;
  }
  return false;
}

// The width from a direct BS dictionary, 1 when BS, W or a number in it is missing.
double stored_width(const cos::Dictionary& dict) {
  const cos::Dictionary* bs = dict.get_dict(names::kBS);
  const cos::Object* w = bs != nullptr ? bs->get(names::kW) : nullptr;
  return w != nullptr ? w->as_f64().value_or(1) : 1;
}

}  // namespace

// True when something was erased. Every check and the budget come before the first change, so a
// refused call leaves the document as it was.
base::Result<bool, Error> erase_ink(cos::Document& document, std::uint64_t page, std::uint64_t index,
                                    std::span<const Point> path, double radius, const EditStamp& stamp) {
  VL_TRY(const AnnotationAddress address, annotation_id(document, page, index));
  VL_CHECK(ensure_unlocked(document, address.annotation));
  const cos::Dictionary dict = annotation_dict(document, address.annotation);
  const cos::Object* subtype = dict.get(names::kSubtype);
  if (subtype == nullptr || !subtype->is_name(names::kInk)) {
    return base::err(Error::invalid("only drawings can be erased"));
  }
  const bool sane_path = std::all_of(path.begin(), path.end(), [](Point p) { return is_sane(p.x) && is_sane(p.y); });
  if (path.empty() || !sane_path || !std::isfinite(radius) || radius <= 0) return base::err(bad_path());

  const std::vector<Stroke> strokes = read_strokes(document, dict);
  // Samples half a radius apart are close enough that an eraser crossing a line between two stored
  // points still meets some of them.
  const double step = radius * 0.5;
  // A budget for the whole call: a drawing of many long segments, or a long
  // path over a large drawing, is refused rather than resampled for minutes.
  const std::size_t samples = sample_count(strokes, step);
  // A single point still costs one test per sample, as in touched.
  const std::uint64_t segments = std::max<std::uint64_t>(path.size() - 1, 1);
  // The sample limit is tested first, so the product is formed only from a bounded count.
  if (samples > kMaxEraserSamples || samples * segments > kMaxEraserTests) return base::err(bad_path());

  bool erased = false;
  std::vector<Stroke> kept;
  for (const Stroke& stroke : strokes) {
    // One run collects neighbouring untouched samples. A stroke from 0 to 10 erased at 5 with
    // radius 1 loses the samples from 4 to 6 and leaves runs from 0 to 3.5 and from 6.5 to 10.
    Stroke run;
    for (const Point p : resampled(stroke, step)) {
      if (touched(p, path, radius)) {
        erased = true;
        // A run of one sample is no line and is dropped. The clear that follows also brings the
        // moved-from vector back to a known empty state.
        if (run.size() > 1) kept.push_back(std::move(run));
        run.clear();
      } else {
        run.push_back(p);
      }
    }
    if (run.size() > 1) kept.push_back(std::move(run));
  }
  // An eraser that touched nothing leaves the stored strokes and the modification stamp alone; the
  // resampled points are discarded.
  if (!erased) return false;
  // With no stroke left the comment goes as a whole, and its replies and pop-up with it.
  if (kept.empty()) {
    VL_CHECK(delete_annotation(document, page, index));
    return true;
  }

  // kept has an entry here and each run in it at least two points, so the first point exists.
  Rect box{kept[0][0].x, kept[0][0].y, kept[0][0].x, kept[0][0].y};
  cos::Object::Array ink;
  for (const Stroke& stroke : kept) {
    std::vector<double> numbers;
    numbers.reserve(stroke.size() * 2);
    for (const Point p : stroke) {
      box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
      numbers.push_back(p.x);
      numbers.push_back(p.y);
    }
    ink.push_back(numbers_array(numbers));
  }
  // Half the line width lies outside the points, and 1 more is room to spare: a width of 3 adds
  // 2.5 on each side.
  const Rect rect = inflate_rect(box, stored_width(dict) * 0.5 + 1);
  VL_CHECK(document.update_dictionary(address.annotation.number, address.annotation.generation,
                                      [&](cos::Dictionary& target) {
                                        target.set(names::kInkList, cos::Object(std::move(ink)));
                                        target.set(names::kRect, rect_array(rect));
                                        touch_modified(target, stamp);
                                      }));
  // The refresh gets only the id and works from the document, so it has to follow the update.
  VL_CHECK(refresh_appearance(document, address.annotation));
  return true;
}

}  // namespace vl::annot
