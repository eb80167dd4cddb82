// The measuring tools: measurements added, read live, listed and exported
// as CSV, scales read and set as page viewports, and the snap target near
// a point. Points come and go in the tool convention (from the displayed
// page's top-left corner, y down) and are measured in page space.
#include <cmath>

#include "automation/args.hpp"
#include "handlers.hpp"
#include "measure/csv.hpp"
#include "measure/limits.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

using measure::Point;

// Largest absolute value accepted for a coordinate in tool points and in the viewport rect; the
// limit itself is allowed.
constexpr double kMaxToolCoordinate = 1e9;
// Snap distance in displayed page points, used when the call gives no tolerance.
constexpr double kDefaultTolerance = 6;

// Turns the engine's plain string error into a ToolError with the same text, so that engine calls
// can stand inside VL_TRY in functions returning ToolRead or JsonResult.
template <typename T>
ToolRead<T> engine_read(base::Result<T, std::string> r) {
  if (!r.ok()) return base::err(ToolError::msg(r.error()));
  return std::move(r).value();
}

Json point_json(Point p) { return Json::array({p.x, p.y}); }

Json scale_json(const measure::Scale& s) {
  return Json{{"area_factor", s.area_factor},
              {"area_unit", s.area_unit},
              {"distance_factor", s.distance_factor},
              {"precision", s.precision},
              {"ratio", s.ratio},
              {"unit", s.unit},
              {"x", s.x},
              {"y", s.y}};
}

Json reading_json(const measure::Reading& r) {
  return Json{{"angle", r.angle},
              {"area", r.area},
              {"delta_x", r.delta_x},
              {"delta_y", r.delta_y},
              {"kind", measure::kind_name(r.kind)},
              {"label", r.label},
              {"length", r.length},
              {"unit", r.unit},
              {"value", r.value}};
}

// Stored points are in page space and are converted back to the displayed page, so a client can
// feed them to another tool unchanged. One point that fails to convert fails the record, and with
// it the whole of measure_list.
ToolRead<Json> measurement_json(const engine::Document& document, const measure::Measurement& m) {
  Json points = Json::array();
  for (const Point& p : m.points) {
    VL_TRY(const Point shown, engine_read(document.pdf_point_to_page(m.page, p)));
    points.push_back(point_json(shown));
  }
  // Index and page count from 0 inside and from 1 in the answer: m.page 0 is reported as page 1.
  return Json{{"author", m.author},
              {"id", m.id},
              {"index", m.index + 1},
              {"label", m.label},
              {"page", m.page + 1},
              {"points", std::move(points)},
              {"reading", reading_json(m.reading)},
              {"scale", scale_json(m.scale)}};
}

Json unsupported_json(const measure::Unsupported& u) {
  return Json{{"index", u.index + 1}, {"page", u.page + 1}, {"reason", u.reason}};
}

std::string_view snap_kind_name(measure::snap::SnapKind kind) {
  switch (kind) {
    case measure::snap::SnapKind::Midpoint: return "midpoint";
    case measure::snap::SnapKind::Intersection: return "intersection";
    case measure::snap::SnapKind::Path: return "path";
    // Endpoint leaves the switch and shares the final return with values outside the enum. Having
    // no default case lets the compiler warn when a new kind is not handled.
    case measure::snap::SnapKind::Endpoint: break;
  }
  return "endpoint";
}

// One [x, y] item of the tool convention.
ToolRead<Point> tool_point(const Json& item) {
  if (!item.is_array() || item.size() != 2) {
    return base::err(ToolError::invalid_argument("each measurement point needs two coordinates"));
  }
  if (!item[0].is_number()) return base::err(ToolError::invalid_argument("invalid x coordinate"));
  if (!item[1].is_number()) return base::err(ToolError::invalid_argument("invalid y coordinate"));
  const Point p{item[0].get<double>(), item[1].get<double>()};
  // Exactly 1e9 or -1e9 passes, and negative coordinates are allowed, so a point may lie outside
  // the page.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxToolCoordinate ||
      std::abs(p.y) > kMaxToolCoordinate) {
    return base::err(ToolError::invalid_argument("measurement coordinates must be finite and within 1e9 points"));
  }
  return p;
}

// `points` in page space.
ToolRead<std::vector<Point>> read_points(const engine::Document& document, std::size_t page, const Json& args) {
  const Json* value = args::get(args, "points");
  if (value == nullptr || !value->is_array()) {
    return base::err(ToolError::invalid_argument("points must be arrays of [x,y]"));
  }
  // The count is tested before memory is reserved or a point converted, so an oversized list costs
  // little. The message spells the limit out and does not follow kMaxVertices by itself.
  if (value->size() > measure::kMaxVertices) {
    return base::err(ToolError::invalid_argument("at most 2048 measurement vertices are allowed"));
  }
  std::vector<Point> points;
  points.reserve(value->size());
  // The first bad point ends the read with its error. An empty array gives an empty vector without
  // an error; refusing it is left to the callers.
  for (const Json& item : *value) {
    VL_TRY(const Point p, tool_point(item));
    VL_TRY(const Point pdf, engine_read(document.page_point_to_pdf(page, p)));
    points.push_back(pdf);
  }
  return points;
}

// The document pointer is borrowed from the session and not owned. The page counts from 0.
struct PagePoints {
  const engine::Document* document = nullptr;
  std::size_t page = 0;
  std::vector<Point> points;
  measure::Scale scale;  // in force at the first point
};

// The document, page and points of a measurement, and the scale at its
// first point; kind_check runs between reading the points and refusing an
// empty list.
template <typename Check>
ToolRead<PagePoints> measured_points(const Session& session, const Json& args, const Check& kind_check) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  VL_TRY(std::vector<Point> points, read_points(*document, page, args));
  // The order decides which error a call with several mistakes gets: bad points first, then the
  // caller's check, then an empty list.
  VL_CHECK(kind_check());
  if (points.empty()) return base::err(ToolError::invalid_argument("measurement needs points"));
  // The empty test above has to come first, as front() on an empty vector is undefined. A page can
  // carry different scales in different viewports, so the first point picks the one that applies
  // to the whole measurement.
  VL_TRY(measure::Scale scale, engine_read(document->page_scale(page, points.front())));
  return PagePoints{document, page, std::move(points), std::move(scale)};
}

// For measure_add, where the kind is fixed by the calling tool and there is no further argument to
// check.
base::Status<ToolError> no_check() { return base::ok_status<ToolError>(); }

// Shared by the distance, perimeter and area tools, which differ only in kind. The request is
// filled first and handed to apply_edit last, so a bad argument found here leaves the document
// untouched.
JsonResult measure_add(Session& session, const Json& args, measure::Kind kind) {
  VL_TRY(PagePoints found, measured_points(session, args, no_check));
  VL_TRY(const std::optional<std::string_view> label, args::opt_str(args, "label"));
  VL_TRY(const std::optional<std::string_view> author, args::opt_str(args, "author"));
  measure::MeasureRequest request;
  request.style = measure::measurement_style();
  request.points = std::move(found.points);
  request.scale = std::move(found.scale);
  // label and author are views, so the request gets strings of its own.
  request.label = std::string(label.value_or(""));
  request.author = std::string(author.value_or("Vellarin"));
  request.page = found.page;
  request.kind = kind;
  return session.apply_edit(args, engine::Measure{std::move(request)});
}

ToolRead<measure::MeasurementList> listing(const engine::Document& document) {
  return engine_read(document.measurements());
}

// A scale to set from calibration points or units_per_point; none to read.
ToolRead<std::optional<measure::Scale>> scale_to_set(const engine::Document& document, std::size_t page,
                                                     const Json& args, std::uint8_t precision, std::string unit) {
  VL_TRY(const std::optional<double> per_point, args::opt_f64(args, "units_per_point"));
  // The presence of points selects calibration, even if they turn out to be invalid. Points (0,0)
  // and (144,0) with distance 10 make that stretch of 144 points stand for 10 units.
  if (args::get(args, "points") != nullptr) {
    if (per_point) {
      return base::err(ToolError::invalid_argument("pass calibration points or units_per_point, not both"));
    }
    VL_TRY(const std::vector<Point> points, read_points(document, page, args));
    if (points.size() != 2) return base::err(ToolError::invalid_argument("scale calibration needs exactly two points"));
    VL_TRY(const std::optional<double> distance, args::opt_f64(args, "distance"));
    if (!distance) return base::err(ToolError::invalid_argument("calibration needs a real-world distance"));
    auto s = measure::Scale::calibrate(points[0], points[1], *distance, std::move(unit), precision);
    if (!s.ok()) return base::err(ToolError::msg(s.error().fmt()));
    return std::optional<measure::Scale>(std::move(s).value());
  }
  // The empty optional is not an error: measure_scale takes it as a request to read the current
  // scale.
  if (!per_point) return std::optional<measure::Scale>();
  // units_per_point is turned into a calibration too: two displayed points one apart are converted
  // to page space and their distance is declared to be per_point. With 0.5, one displayed point
  // stands for 0.5 units.
  VL_TRY(const Point origin, engine_read(document.page_point_to_pdf(page, {0, 0})));
  VL_TRY(const Point one, engine_read(document.page_point_to_pdf(page, {1, 0})));
  auto s = measure::Scale::calibrate(origin, one, *per_point, std::move(unit), precision);
  if (!s.ok()) return base::err(ToolError::msg(s.error().fmt()));
  return std::optional<measure::Scale>(std::move(s).value());
}

// `rect` (default the whole displayed page) as a page-space box.
ToolRead<cos::Rect> viewport_arg(const engine::Document& document, std::size_t page, const Json& args) {
  VL_TRY(const std::optional<std::vector<double>> given, args::opt_list(args, "rect", 4));
  // The page index is used unchecked here, so the caller has to test it against the page count
  // first, as measure_scale does.
  const auto& shown = document.view().pages[page];
  const std::vector<double> r = given.value_or(std::vector<double>{0, 0, shown.width, shown.height});
  for (double v : r) {
    // Written as a negated <= so that NaN is refused as well: a comparison with NaN is false.
    if (!(std::abs(v) <= kMaxToolCoordinate)) {
      return base::err(ToolError::invalid_argument("viewport coordinates must be within 1e9 points"));
    }
  }
  VL_TRY(const Point a, engine_read(document.page_point_to_pdf(page, {r[0], r[1]})));
  VL_TRY(const Point b, engine_read(document.page_point_to_pdf(page, {r[2], r[3]})));
  // Conversion can swap which corner is lower or further left, so the box is sorted again. On an
  // unrotated page 792 high with its origin at the bottom left, [0, 0, 100, 50] converts to (0,
  // 792) and (100, 742) and becomes the box 0, 742, 100, 792.
  return cos::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// `at` (default the top-left corner) in page space.
ToolRead<Point> at_arg(const engine::Document& document, std::size_t page, const Json& args) {
  const Json* at = args::get(args, "at");
  VL_TRY(const Point shown, at ? tool_point(*at) : ToolRead<Point>(Point{0, 0}));
  return engine_read(document.page_point_to_pdf(page, shown));
}

}  // namespace

JsonResult measure_distance(Session& session, const Json& args) {
  return measure_add(session, args, measure::Kind::Distance);
}

JsonResult measure_perimeter(Session& session, const Json& args) {
  return measure_add(session, args, measure::Kind::Perimeter);
}

JsonResult measure_area(Session& session, const Json& args) { return measure_add(session, args, measure::Kind::Area); }

// Computes a reading without adding anything to the document.
JsonResult measure_info(Session& session, const Json& args) {
  measure::Kind kind = measure::Kind::Distance;
  // Sets kind through the reference capture while measured_points runs, so kind is final only
  // after that call; compute_reading has to come later.
  const auto read_type = [&]() -> base::Status<ToolError> {
    VL_TRY(const std::optional<std::string_view> type, args::opt_str(args, "type"));
    if (type == "perimeter") {
      kind = measure::Kind::Perimeter;
    } else if (type == "area") {
      // Without a type the default distance stays. The test for a present type is needed in the
      // last branch, because an empty optional also compares unequal to "distance".
      kind = measure::Kind::Area;
    } else if (type && type != "distance") {
      return base::err(ToolError::invalid_argument("type must be distance, perimeter or area"));
    }
    return base::ok_status<ToolError>();
  };
  VL_TRY(const PagePoints found, measured_points(session, args, read_type));
  auto reading = measure::compute_reading(kind, found.points, found.scale);
  if (!reading.ok()) return base::err(ToolError::msg(reading.error().fmt()));
  return Json{{"reading", reading_json(*reading)}, {"scale", scale_json(found.scale)}};
}

JsonResult measure_list(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const measure::MeasurementList list, listing(*document));
  // The clamp is done on the signed value before the cast, so -3 becomes index 0 instead of
  // wrapping to a huge number; page 3 becomes index 2. A page past the end simply matches nothing.
  VL_TRY(const std::optional<std::int64_t> page_arg, args::opt_int(args, "page"));
  // Page 0 and below mean the first page; no upper check.
  const std::optional<std::uint64_t> only =
      page_arg ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(std::max<std::int64_t>(*page_arg, 1) - 1))
               : std::nullopt;
  Json measurements = Json::array();
  for (const measure::Measurement& m : list.measurements) {
    if (only && m.page != *only) continue;
    VL_TRY(Json record, measurement_json(*document, m));
    measurements.push_back(std::move(record));
  }
  Json unsupported = Json::array();
  for (const measure::Unsupported& u : list.unsupported) {
    if (!only || u.page == *only) unsupported.push_back(unsupported_json(u));
  }
  // Counts what is left after the page filter, and is taken before the array is moved. `truncated`
  // below still describes the listing of the whole document.
  const std::size_t count = measurements.size();
  return Json{{"count", count},
              {"measurements", std::move(measurements)},
              {"truncated", list.truncated},
              {"unsupported", std::move(unsupported)}};
}

JsonResult measure_scale(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  // Needed before viewport_arg, which indexes the page list directly.
  if (page >= document->view().pages.size()) return base::err(ToolError::msg("no such page"));
  VL_TRY(const std::optional<std::int64_t> precision_arg, args::opt_int(args, "precision"));
  const std::int64_t precision = precision_arg.value_or(2);
  if (precision < 0 || precision > 255) {
    return base::err(ToolError::invalid_argument("precision must be between 0 and 6"));
  }
  VL_TRY(const std::optional<std::string_view> unit, args::opt_str(args, "unit"));
  VL_TRY(std::optional<measure::Scale> scale,
         scale_to_set(*document, page, args, static_cast<std::uint8_t>(precision), std::string(unit.value_or("in"))));
  // Without calibration arguments the tool only reads: it returns the scale in force at the given
  // point and makes no edit.
  if (!scale) {
    VL_TRY(const Point at, at_arg(*document, page, args));
    VL_TRY(const measure::Scale current, engine_read(document->page_scale(page, at)));
    return Json{{"scale", scale_json(current)}};
  }
  VL_TRY(const cos::Rect area, viewport_arg(*document, page, args));
  VL_TRY(const std::optional<std::string_view> name, args::opt_str(args, "name"));
  // Rendered now because the scale is moved into the edit on the next line; afterwards it is added
  // to the edit's summary.
  const Json shown = scale_json(*scale);
  VL_TRY(Json summary, session.apply_edit(args, engine::SetMeasurementScale{std::string(name.value_or("Drawing scale")),
                                                                            std::move(*scale), page, area}));
  summary["scale"] = shown;
  return summary;
}

JsonResult measure_snap(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const Json* at_value = args::get(args, "at");
  if (at_value == nullptr) return base::err(ToolError::invalid_argument("snapping needs at"));
  VL_TRY(const Point at, tool_point(*at_value));
  VL_TRY(const Point cursor, engine_read(document->page_point_to_pdf(page, at)));
  VL_TRY(const measure::snap::SnapGeometry geometry, engine_read(document->snap_geometry(page)));
  measure::snap::SnapOptions options;
  // Each flag is set from the argument of its name, and a missing one turns that kind of target
  // on, whatever SnapOptions starts with.
  for (auto [name, flag] : {std::pair{"endpoints", &options.endpoints}, std::pair{"midpoints", &options.midpoints},
                            std::pair{"intersections", &options.intersections}, std::pair{"paths", &options.paths}}) {
    VL_TRY(const std::optional<bool> on, args::opt_bool(args, name));
    *flag = on.value_or(true);
  }
  VL_TRY(const std::optional<double> tolerance_arg, args::opt_f64(args, "tolerance"));
  const double tolerance_shown = tolerance_arg.value_or(kDefaultTolerance);
  // The tolerance is given on the displayed page but find_snap works in page space. A second point
  // that far to the right is converted and its distance to the cursor measured: at (100, 200) with
  // 6, the point (106, 200) is used.
  VL_TRY(const Point reach, engine_read(document->page_point_to_pdf(page, {at.x + tolerance_shown, at.y})));
  const double tolerance = measure::distance(cursor, reach);
  // The limit is asked about only when intersections are wanted; otherwise the answer is false.
  const bool limited = options.intersections && geometry.intersection_limited(cursor, tolerance);
  auto found = measure::snap::find_snap(geometry, cursor, tolerance, options);
  if (!found.ok()) return base::err(ToolError::msg(found.error().fmt()));
  Json snap = nullptr;
  // Finding no target is not an error: found is ok but holds nothing, and snap stays null in the
  // answer.
  if (*found) {
    VL_TRY(const Point shown, engine_read(document->pdf_point_to_page(page, (*found)->point)));
    // Measured on the displayed page from the point the caller gave, so the number compares
    // directly with the tolerance argument.
    snap = Json{{"distance", std::hypot(shown.x - at.x, shown.y - at.y)},
                {"kind", snap_kind_name((*found)->kind)},
                {"point", point_json(shown)}};
  }
  return Json{{"intersection_limited", limited},
              {"segments", geometry.segments.size()},
              {"snap", std::move(snap)},
              {"truncated", geometry.truncated}};
}

// Exports the measurements of the whole document; there is no page filter as in measure_list.
// Unsupported ones are left out of the CSV and only counted in the answer.
JsonResult measure_export(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const measure::MeasurementList list, listing(*document));
  const std::string csv = measure::export_csv(list.measurements);
  VL_TRY(const std::string_view out, args::req_str(args, "out"));
  // The path has to pass this check before write_output runs, so a refused path writes nothing.
  VL_CHECK(new_output_path(session, args, out));
  // as_bytes gives a view of the text, so csv must stay alive until the write returns. The answer
  // reports the path write_output returned, not the argument.
  VL_TRY(const std::filesystem::path written, session.write_output(out, base::as_bytes(csv)));
  return Json{{"count", list.measurements.size()},
              {"path", written.string()},
              {"truncated", list.truncated},
              {"unsupported", list.unsupported.size()}};
}

}  // namespace vl::automation
