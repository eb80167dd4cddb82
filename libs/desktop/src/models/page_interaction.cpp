/*
 * Drives measuring on a page from one round of pointer and key input. page_interaction() places
 * the cursor, lets a click add a vertex or close the shape, and then builds the preview overlay
 * from the stored vertices and the cursor. finish() turns the vertices into an edit, or into a
 * calibration length, and resets the state. Vertices are kept in PDF coordinates and converted to
 * the screen for drawing and closing. Problems are reported through state.notice.
 */
#include "desktop/models/page_interaction.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/i18n.hpp"
#include "measure/annotation.hpp"
#include "measure/limits.hpp"

namespace vl::desktop::measure_ui {
namespace {

using measure::Point;
using Screen = std::array<float, 2>;

// A click this close to an area's first vertex closes it.
constexpr double kClosePixels = 6;

double screen_distance(Screen a, Screen b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// A page-space point where the page's placement shows it.
Screen to_screen(const canvas::PagePlacement& placement, const render::inspect::PageGeometry& geometry, Point p) {
  const auto [u, v] = geometry.page_to_pixel(p.x, p.y);
  // A size of zero or less is replaced by 1 to keep the division defined.
  const double w = placement.size.width > 0 ? placement.size.width : 1;
  const double h = placement.size.height > 0 ? placement.size.height : 1;
  return placement.unit_to_screen(static_cast<float>(u / w), static_cast<float>(v / h));
}

// Screen pixels per page point across the page as it is shown.
double pixels_per_point(const canvas::PagePlacement& placement) {
  const bool turned = placement.rotation == 90 || placement.rotation == 270;
  // On a quarter turn the page's height runs across the screen. An upright page 600 wide shown
  // over 900 pixels gives 1.5.
  const double across = turned ? placement.size.height : placement.size.width;
  const double shown = placement.rect[2] - placement.rect[0];
  // The small floor matters because cursor_at() divides by this result.
  return std::max(across > 0 ? shown / across : 0, 1e-6);
}

const measure::snap::SnapGeometry* snap_geometry(MeasureState& state, const engine::Document& document,
                                                 std::uint64_t page) {
  // One page at one document revision is cached, so an edit or a change of page reads the geometry
  // again. A failed read is cached too and gives its notice on later calls.
  if (!state.geometry || state.geometry->page != page || state.geometry->revision != document.revision()) {
    state.geometry = GeometryCache{page, document.revision(), document.snap_geometry(page)};
  }
  const auto& read = state.geometry->geometry;
  if (!read.ok()) {
    state.notice = read.error();
    return nullptr;
  }
  if (read.value().truncated) {
    state.notice = i18n::tr("This drawing exceeds the snapping limit; only the first paths are used.");
  } else if (read.value().unreadable > 0) {
    state.notice = i18n::tr("Some page content couldn't be read; snapping uses the rest.");
  }
  return &read.value();
}

// The same cursor position in two spaces: point is in PDF coordinates and may be moved by
// snapping, page_point stays where the pointer is.
struct Cursor {
  Point point;
  Point page_point;  // from the page's top-left corner
  std::optional<measure::snap::SnapKind> snapped;
};

// The cursor in page space, snapped to the drawing when snapping is on.
Cursor cursor_at(MeasureState& state, const engine::Document& document, const PageInput& input,
                 const render::inspect::PageGeometry& geometry) {
  // The pointer must be present; the caller checks that first.
  const std::array<float, 2> unit = input.placement.screen_to_page((*input.pointer)[0], (*input.pointer)[1]);
  const auto [x, y] = geometry.pixel_to_page(unit[0], unit[1]);
  Cursor cursor{{x, y}, {unit[0], unit[1]}, std::nullopt};
  if (!state.snapping) return cursor;
  const measure::snap::SnapGeometry* shapes = snap_geometry(state, document, input.page);
  if (!shapes) return cursor;
  // Sensitivity is in screen pixels, so the reach on the page shrinks as the zoom grows: 9 pixels
  // at 1.5 pixels per point reach 6 points.
  const double page_tolerance = state.sensitivity / pixels_per_point(input.placement);
  double tolerance = page_tolerance;
  // The reach is converted to PDF units by shifting the cursor that far sideways and measuring the
  // shift there. If the conversion fails, the page value is used unchanged.
  if (auto moved = document.page_point_to_pdf(input.page, {cursor.page_point.x + page_tolerance, cursor.page_point.y});
      moved.ok()) {
    tolerance = measure::distance(cursor.point, moved.value());
  }
  if (state.snap_kinds.intersections && shapes->intersection_limited(cursor.point, tolerance)) {
    state.notice = i18n::tr("This area has too many overlapping paths; intersection snapping is limited.");
  }
  // An error and a search without a hit both leave the cursor unsnapped.
  if (auto snap = measure::snap::find_snap(*shapes, cursor.point, tolerance, state.snap_kinds); snap.ok()) {
    if (snap.value()) {
      cursor.point = snap.value()->point;
      cursor.snapped = snap.value()->kind;
    }
  }
  return cursor;
}

// A primary click with the cursor at point: whether it finishes the
// measurement. False also when the page's scale can't be read.
bool click(MeasureState& state, const engine::Document& document, const PageInput& input,
           const render::inspect::PageGeometry& geometry, MeasureTool tool, Point point) {
  // A measurement belongs to one page, so a click on another page drops the earlier points.
  if (state.measured_page != input.page) {
    state.reset();
    state.measured_page = input.page;
  }
  if (state.vertices.empty()) {
    // The scale is read at the first point and holds for the whole measurement. On failure no
    // vertex is stored, so the next click tries again.
    auto scale = document.page_scale(input.page, point);
    if (!scale.ok()) {
      state.notice = scale.error();
      return false;
    }
    state.scale = std::move(scale).value();
    state.notice.reset();
  }
  const bool closes =
      tool == MeasureTool::Area && state.vertices.size() > 2 &&
      screen_distance(to_screen(input.placement, geometry, state.vertices.front()), *input.pointer) <= kClosePixels;
  const bool repeats =
      !state.vertices.empty() && measure::distance(state.vertices.back(), point) <= measure::kMinVertexDistance;
  if (!closes && !repeats && state.vertices.size() < measure::kMaxVertices) state.vertices.push_back(point);
  const bool two_point = tool == MeasureTool::Distance || tool == MeasureTool::Calibrate;
  return closes || (two_point && state.vertices.size() == 2);
}

}  // namespace

PageOutcome page_interaction(MeasureState& state, const engine::Document& document, const PageInput& input,
                             MeasureTool tool, std::string_view author) {
  PageOutcome outcome;
  // Returns before the state is touched, so vertices survive when commenting isn't allowed or the
  // page is out of range.
  if (!document.can_comment() || input.page >= document.view().pages.size()) return outcome;
  const render::inspect::PageGeometry& geometry = document.view().pages[input.page];
  if (state.remembered_tool != tool) {
    state.reset();
    state.remembered_tool = tool;
  }
  // Handled before the click, so a click in the same input starts a new measurement.
  if (input.escape) state.reset();
  std::optional<Cursor> cursor;
  if (input.pointer) {
    outcome.used = true;
    cursor = cursor_at(state, document, input, geometry);
    if (input.shift && !state.vertices.empty() && state.measured_page == input.page) {
      cursor->point = measure::snap::constrain_angle(state.vertices.back(), cursor->point);
      // Turning the point to a constrained angle moves it off the snapped spot, so the snap mark
      // must go.
      cursor->snapped.reset();
    }
  }
  if (input.clicked && cursor && click(state, document, input, geometry, tool, cursor->point)) {
    outcome.edit = finish(state, document, input.page, tool, author);
  }
  // A successful finish() has reset the state, so a double click can't finish the same measurement
  // twice.
  if (state.measured_page != input.page || state.vertices.empty()) return outcome;

  const bool many = tool == MeasureTool::Perimeter || tool == MeasureTool::Area;
  if (many && (input.double_clicked || input.enter)) {
    outcome.edit = finish(state, document, input.page, tool, author);
    // Too few points leave the vertices in place, and the preview goes on.
    if (state.vertices.empty()) return outcome;
  }
  if (input.backspace) {
    // The list can't be empty here, thanks to the return above.
    state.vertices.pop_back();
    if (state.vertices.empty()) return outcome;
  }
  // A copy, so the cursor's provisional point doesn't become a stored vertex.
  std::vector<Point> preview = state.vertices;
  if (cursor && measure::distance(cursor->point, preview.back()) > measure::kMinVertexDistance) {
    preview.push_back(cursor->point);
  }
  if (state.scale) {
    if (auto reading = measure::compute_reading(kind(tool), preview, *state.scale); reading.ok()) {
      state.live_reading = std::move(reading).value();
    } else {
      // The previous live reading stays in place when a new one can't be computed.
      state.notice = reading.error().fmt();
    }
  }
  for (const Point& p : preview) outcome.overlay.path.push_back(to_screen(input.placement, geometry, p));
  outcome.overlay.closed = tool == MeasureTool::Area;
  if (cursor) {
    const Screen at = to_screen(input.placement, geometry, cursor->point);
    if (cursor->snapped) outcome.overlay.snap.emplace(at, *cursor->snapped);
    if (state.live_reading) outcome.overlay.reading.emplace(at, state.live_reading->label);
  }
  return outcome;
}

std::optional<engine::Edit> finish(MeasureState& state, const engine::Document& document, std::uint64_t page,
                                   MeasureTool tool, std::string_view author) {
  if (tool == MeasureTool::Calibrate) {
    // Both points must convert for page_length to change. Calibrating yields no edit, and the
    // state is reset either way.
    if (state.vertices.size() == 2) {
      auto a = document.pdf_point_to_page(page, state.vertices[0]);
      auto b = document.pdf_point_to_page(page, state.vertices[1]);
      if (a.ok() && b.ok()) state.page_length = measure::distance(a.value(), b.value());
    }
    state.reset();
    return std::nullopt;
  }
  const std::size_t least = tool == MeasureTool::Area ? 3 : 2;
  // The points are kept so that the user can add the missing ones.
  if (state.vertices.size() < least) {
    state.notice = i18n::fill(i18n::tr("This measurement needs at least {n} points."), {{"n", std::to_string(least)}});
    return std::nullopt;
  }
  if (!state.scale) return std::nullopt;
  measure::MeasureRequest request;
  request.style = measure::measurement_style();
  request.points = state.vertices;
  request.scale = *state.scale;
  request.label = state.label;
  request.author = std::string(author);
  request.page = page;
  request.kind = kind(tool);
  // Must follow the copies into the request, because it clears the vertices and the scale.
  state.reset();
  return engine::Measure{std::move(request)};
}

}  // namespace vl::desktop::measure_ui
