/*
 * Turns a measurement request into a stored annotation, and stored annotations back into
 * measurements. Building validates the points, computes the reading, has the annotation layer
 * create the plain shape in a clone, then adds the measurement keys and refreshes the appearance
 * before the clone replaces the caller's document. Reading takes the kind from the intent name,
 * rebuilds scale and points, and runs them through the same shape check and computation as
 * building. The listing does this page by page and keeps failures apart from results.
 */
#include "measure/annotation.hpp"

#include <algorithm>

#include "annot/create.hpp"
#include "annot/kind.hpp"
#include "annot/line_ending.hpp"
#include "annot/refresh.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "measure/limits.hpp"
#include "measure/measure_dict.hpp"
#include "model/page.hpp"
#include "model/page_index.hpp"

namespace vl::measure {

namespace names = cos::names;

namespace {

constexpr std::string_view kIntentKey = "IT";
constexpr std::string_view kMeasureKey = "Measure";
constexpr std::string_view kLabelKey = "VLMeasureLabel";
constexpr std::string_view kValueKey = "VLMeasureValue";
// Vertex numbers on reading: kMaxVertices points.
constexpr std::size_t kMaxVertexNumbers = 2 * kMaxVertices;
// Caption room around a measurement's label.
constexpr double kCaptionCharWidth = 6;
constexpr double kMinCaptionWidth = 40;
constexpr double kCaptionHeight = 16;

Error message(const char* text) { return Error::message(text); }

cos::Object text_object(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

// Needs a non-empty point list, since a distance uses the first and last point; validate_shape has
// made sure of that before the call. Distance leaves the switch so that the last return covers it.
annot::AnnotKind geometry_of(const MeasureRequest& r) {
  switch (r.kind) {
    case Kind::Perimeter: return annot::AnnotKind::PolyLine{{}, {}, r.points};
    case Kind::Area: return annot::AnnotKind::Polygon{false, r.points};
    case Kind::Distance: break;
  }
  return annot::AnnotKind::Line{annot::LineEnding::None, annot::LineEnding::OpenArrow, r.points.front(),
                                r.points.back()};
}

// Widened to hold the caption and raised above the line.
void make_caption_room(cos::Dictionary& annotation, std::size_t label_bytes) {
  const cos::Object* rect = annotation.get(names::kRect);
  const cos::Object::Array* a = rect ? rect->as_array() : nullptr;
  // A Rect that is absent, not four entries long or not numeric is left as it is: the caption then
  // gets no extra room, but the build goes on.
  if (!a || a->size() != 4) return;
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const std::optional<double> n = (*a)[i].as_f64();
    if (!n) return;
    v[i] = *n;
  }
  // The width is estimated from bytes, not characters. A label of 8 bytes asks for 48 points; one
  // of 4 bytes asks for 24 and gets the minimum of 40.
  const double w = std::max(kCaptionCharWidth * static_cast<double>(label_bytes), kMinCaptionWidth);
  const double cx = (v[0] + v[2]) / 2;
  // Taking the minimum and maximum means the sides only move outwards. With an 8-byte label, [100
  // 50 120 60] has its centre at 110 and becomes [86 50 134 76].
  annotation.set(names::kRect,
                 real_array(std::min(v[0], cx - w / 2), v[1], std::max(v[2], cx + w / 2), v[3] + kCaptionHeight));
}

// No match means the annotation is not a measurement at all, so the listing passes over it without
// reporting it as unsupported.
std::optional<Kind> kind_of_intent(const cos::Object* intent) {
  if (!intent) return std::nullopt;
  for (Kind k : {Kind::Distance, Kind::Perimeter, Kind::Area}) {
    if (intent->is_name(kind_intent(k))) return k;
  }
  return std::nullopt;
}

}  // namespace

base::Result<PageRef, Error> page_at(const cos::Document& document, std::uint64_t page) {
  std::optional<model::Page> p = model::PageIndex().page(document, page);
  if (!p) return base::err(message("measurement page does not exist"));
  return PageRef{p->id, std::move(p->dictionary)};
}

// Finds the annotation by its position in Annots without looking at its intent. The dictionary
// handed back is a copy, so changes to it count only once they are stored under the returned id.
base::Result<FoundAnnotation, Error> find_annotation(const cos::Document& document, std::uint64_t page,
                                                     std::uint64_t index) {
  VL_TRY(const PageRef p, page_at(document, page));
  if (!p.dictionary.contains_key(names::kAnnots)) return base::err(message("page has no annotations"));
  const cos::Resolved<cos::Object::Array> annots = cos::array(document, p.dictionary, names::kAnnots);
  if (!annots || index >= annots->size()) return base::err(message("measurement annotation does not exist"));
  // The object number is what an edit is written back to, so an annotation stored directly in the
  // array is refused.
  const std::optional<cos::ObjectId> ref = (*annots)[index].as_reference();
  if (!ref) return base::err(message("inline measurement annotations cannot be edited yet"));
  const cos::Document::ObjectPtr object = document.object(ref->number);
  if (object->kind() != cos::Object::Kind::Dictionary) return base::err(message("invalid annotation dictionary"));
  return FoundAnnotation{*ref, *object->as_dict()};
}

annot::AnnotStyle measurement_style() {
  annot::AnnotStyle style;
  style.color = annot::Rgb{0, 0.47, 0.84};
  style.opacity = 1;
  style.width = 1;
  return style;
}

base::Result<std::uint64_t, Error> build_measurement_annot(cos::Document& document, const MeasureRequest& request,
                                                           const annot::EditStamp& stamp) {
  // Comes first because geometry_of and the arithmetic below rely on a bounded list with enough
  // points.
  VL_CHECK(validate_shape(request.kind, request.points));
  VL_TRY(const Reading reading, compute_reading(request.kind, request.points, request.scale));
  // Written as a negation so that NaN fails too. It also stops a triangle whose corners lie on one
  // line: validate_shape has no pair of edges to test there, but the area is 0.
  if (!(reading.value > 0)) return base::err(message("measurement must have a positive length or area"));
  if (request.label.size() > kMaxLabelBytes || request.author.size() > kMaxLabelBytes) {
    return base::err(message("measurement label and author must be at most 512 bytes"));
  }
  // Built before the clone, so a bad scale is reported before the document is copied.
  VL_TRY(cos::Dictionary measure, measure_dict(request.scale));

  cos::Document work = document.clone();
  // The annotation layer is given the formatted reading; the request's own label is stored
  // separately under VLMeasureLabel below.
  const annot::NewAnnotation created{request.style, reading.label, request.author, geometry_of(request), request.page};
  auto index = annot::create_annotation(work, created, stamp);
  if (!index) return base::err(Error(std::move(index).error()));
  VL_TRY(FoundAnnotation found, find_annotation(work, request.page, *index));

  cos::Dictionary& d = found.dictionary;
  d.set(kIntentKey, cos::Object::name(kind_intent(request.kind)));
  d.set(kMeasureKey, cos::Object(std::move(measure)));
  d.set(names::kSubj, text_object(kind_name(request.kind)));
  d.set(kLabelKey, text_object(request.label));
  d.set(kValueKey, text_object(reading.label));
  if (request.kind == Kind::Distance) {
    // Replaces the endings chosen in geometry_of, which put an arrow at the end only: a distance
    // carries one at both ends.
    d.set(names::kLE, annot::LineEnding::le_array(annot::LineEnding::OpenArrow, annot::LineEnding::OpenArrow));
    d.set("Cap", cos::Object(true));
    d.set("CP", cos::Object::name("Top"));
  }
  make_caption_room(d, reading.label.size());
  // The edited copy is moved into the document, so d must not be used afterwards; found.id is
  // untouched and serves the refresh. The refresh is given only the id, so the new keys and Rect
  // have to be stored before it runs.
  const auto stored = work.update_dictionary(found.id.number, found.id.generation,
                                             [&](cos::Dictionary& target) { target = std::move(d); });
  if (!stored) return base::err(Error::message(stored.error().fmt()));
  auto refreshed = annot::refresh_appearance(work, found.id);
  if (!refreshed) return base::err(Error(std::move(refreshed).error()));
  // The one place where the caller's document changes. Every error return lies above it.
  document = std::move(work);
  return *index;
}

// The caller supplies the kind, which selects the key holding the points: L for a distance,
// Vertices for the other two. The page and index are only copied into the result.
base::Result<Measurement, Error> read_measurement(const cos::Document& document, const cos::Dictionary& annotation,
                                                  Kind kind, std::uint64_t page, std::uint64_t index) {
  const cos::Object* measure = annotation.get(kMeasureKey);
  if (!measure) return base::err(message("measurement has no scale"));
  VL_TRY(Scale scale, read_scale(document, *measure));
  const std::string_view vertex_key = kind == Kind::Distance ? std::string_view("L") : std::string_view("Vertices");
  if (!annotation.contains_key(vertex_key)) return base::err(message("measurement has no vertices"));
  const cos::Resolved<cos::Object::Array> numbers = cos::array(document, annotation, vertex_key);
  if (!numbers) return base::err(message("invalid measurement vertices"));
  // An odd count would make the loop below read one element past the end for y. The upper bound,
  // 4096 numbers for 2048 points, is checked before memory is reserved.
  if (numbers->size() % 2 != 0 || numbers->size() > kMaxVertexNumbers) {
    return base::err(message("invalid measurement vertex count"));
  }
  std::vector<Point> points;
  points.reserve(numbers->size() / 2);
  for (std::size_t i = 0; i < numbers->size(); i += 2) {
    const std::optional<double> x = cos::number(document, cos::Resolved<cos::Object>(numbers, &(*numbers)[i]));
    const std::optional<double> y = cos::number(document, cos::Resolved<cos::Object>(numbers, &(*numbers)[i + 1]));
    if (!x || !y) return base::err(message("invalid vertex"));
    points.push_back({*x, *y});
  }
  // Holds stored points to the rules for new ones, so a polygon that crosses itself gives an
  // error, not a reading.
  VL_CHECK(validate_shape(kind, points));
  VL_TRY(Reading reading, compute_reading(kind, points, scale));
  Measurement m;
  m.page = page;
  m.index = index;
  m.id = text_entry(annotation, "NM");
  m.author = text_entry(annotation, "T");
  m.label = text_entry(annotation, kLabelKey);
  m.points = std::move(points);
  m.scale = std::move(scale);
  m.reading = std::move(reading);
  return m;
}

MeasurementList list_measurements(const cos::Document& document) {
  MeasurementList list;
  std::uint64_t visited = 0;
  const std::vector<model::Page> pages = model::pages(document);
  for (std::uint64_t p = 0; p < pages.size(); ++p) {
    const cos::Resolved<cos::Object::Array> annots = cos::array(document, pages[p].dictionary, names::kAnnots);
    if (!annots) continue;
    for (std::uint64_t i = 0; i < annots->size(); ++i) {
      // Counts entries of all kinds across all pages, not just measurements. The 100000th entry is
      // still handled; the next one sets truncated and returns what has been gathered so far.
      if (++visited > kMaxListedAnnotations) {
        list.truncated = true;
        return list;
      }
      const cos::Resolved<cos::Dictionary> d =
          cos::dictionary(document, cos::Resolved<cos::Object>(annots, &(*annots)[i]));
      if (!d) continue;
      const std::optional<Kind> kind = kind_of_intent(d->get(kIntentKey));
      if (!kind) continue;
      auto m = read_measurement(document, *d, *kind, p, i);
      if (m) {
        list.measurements.push_back(std::move(m).value());
      } else {
        // One unreadable measurement does not end the walk. Since i also counts skipped entries,
        // page and index stay valid for find_annotation.
        list.unsupported.push_back({p, i, m.error().fmt()});
      }
    }
  }
  return list;
}

}  // namespace vl::measure
