/*
 * Reads and writes a page's measurement viewports and converts points between page and display
 * space. scale_at searches the VP array backwards and add_viewport appends to it, so a newly added
 * viewport takes precedence where rectangles overlap. Where no viewport matches, the scale is in
 * inches, derived from the page's user unit. The two conversions share one display frame and apply
 * opposite steps in opposite order.
 */
#include "measure/viewport.hpp"

#include <algorithm>
#include <cmath>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "measure/annotation.hpp"
#include "measure/limits.hpp"
#include "measure/measure_dict.hpp"
#include "model/page_geometry.hpp"

namespace vl::measure {

namespace {

constexpr std::string_view kViewportsKey = "VP";
constexpr double kPointsPerInch = 72;
constexpr std::uint8_t kDefaultPrecision = 2;

base::Status<Error> check_point(Point p) {
  const Point one[] = {p};
  return check_geometry(one);
}

// Exactly four finite numbers, each read through the document.
std::optional<cos::Rect> viewport_box(const cos::Document& document, const cos::Resolved<cos::Dictionary>& vp) {
  const cos::Resolved<cos::Object::Array> box = cos::array(document, vp, "BBox");
  if (!box || box->size() != 4) return std::nullopt;
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const std::optional<double> n = cos::number(document, cos::Resolved<cos::Object>(box, &(*box)[i]));
    if (!n || !std::isfinite(*n)) return std::nullopt;
    v[i] = *n;
  }
  return cos::Rect::from_numbers(v);
}

// to_page takes coordinates whose y points up; height is what turns them to and from the y-down
// coordinates of the display.
struct DisplayFrame {
  content::Matrix to_page;
  double height = 0;
};

base::Result<DisplayFrame, Error> display_frame(const cos::Document& document, std::uint64_t page) {
  VL_TRY(const PageRef p, page_at(document, page));
  return DisplayFrame{model::page_matrix(p.dictionary, document), model::display_size(p.dictionary, document).second};
}

}  // namespace

base::Result<Scale, Error> scale_at(const cos::Document& document, std::uint64_t page, Point point) {
  VL_TRY(const PageRef p, page_at(document, page));
  VL_CHECK(check_point(point));
  if (p.dictionary.contains_key(kViewportsKey)) {
    const cos::Resolved<cos::Object::Array> vps = cos::array(document, p.dictionary, kViewportsKey);
    if (!vps) return base::err(Error::message("invalid page viewports"));
    for (std::size_t i = vps->size(); i-- > 0;) {
      const cos::Resolved<cos::Dictionary> vp = cos::dictionary(document, cos::Resolved<cos::Object>(vps, &(*vps)[i]));
      // A viewport whose dictionary or box cannot be read is passed over, while a VP entry that is
      // not an array is an error for the whole page.
      if (!vp) continue;
      const std::optional<cos::Rect> box = viewport_box(document, vp);
      if (!box || point.x < box->x0 || point.x > box->x1 || point.y < box->y0 || point.y > box->y1) continue;
      const cos::Object* measure = vp->get("Measure");
      // The last listed viewport containing the point decides. If it lacks a scale that is an
      // error, not a reason to try one beneath it.
      if (!measure) return base::err(Error::message("viewport has no measurement scale"));
      return read_scale(document, *measure);
    }
  }
  // With a user unit of 2, one page unit measures 2/72, about 0.0278 in.
  return Scale::per_point(model::user_unit(p.dictionary, document) / kPointsPerInch, "in", kDefaultPrecision);
}

base::Status<Error> add_viewport(cos::Document& document, std::uint64_t page, const cos::Rect& r,
                                 const std::string& name, const Scale& scale) {
  const Point corners[] = {{r.x0, r.y0}, {r.x1, r.y1}};
  VL_CHECK(check_geometry(corners));
  if (r.x1 <= r.x0 || r.y1 <= r.y0 || name.size() > kMaxViewportNameBytes) {
    return base::err(Error::message("viewport needs a positive rectangle and a name of at most 256 bytes"));
  }
  VL_TRY(const PageRef p, page_at(document, page));
  // Works on a copy of the existing entries. The document is touched only by update_dictionary at
  // the end, so the refusals before it change nothing.
  cos::Object::Array list;
  if (p.dictionary.contains_key(kViewportsKey)) {
    const cos::Resolved<cos::Object::Array> vps = cos::array(document, p.dictionary, kViewportsKey);
    if (!vps) return base::err(Error::message("invalid page viewports"));
    list = *vps;
  }
  // Tested before appending, so the stored list holds at most kMaxViewports entries.
  if (list.size() >= kMaxViewports) return base::err(Error::message("page has too many measurement viewports"));
  VL_TRY(cos::Dictionary measure, measure_dict(scale));
  cos::Dictionary vp;
  vp.set(cos::names::kType, cos::Object::name("Viewport"));
  vp.set("BBox", real_array(r.x0, r.y0, r.x1, r.y1));
  vp.set("Name", cos::Object(cos::PdfString::from_text(name)));
  vp.set("Measure", cos::Object(std::move(measure)));
  list.emplace_back(std::move(vp));
  // Written into this page even when VP is indirect or inherited: an
  // indirect array may be shared by other pages that must not change.
  const auto stored = document.update_dictionary(
      p.id.number, p.id.generation, [&](cos::Dictionary& d) { d.set(kViewportsKey, cos::Object(std::move(list))); });
  if (!stored) return base::err(Error::message(stored.error().fmt()));
  return base::ok_status<Error>();
}

base::Result<Point, Error> page_to_display(const cos::Document& document, std::uint64_t page, Point point) {
  VL_TRY(const DisplayFrame frame, display_frame(document, page));
  VL_CHECK(check_point(point));
  const std::optional<content::Matrix> inverse = frame.to_page.invert();
  if (!inverse) return base::err(Error::message("invalid page transform"));
  const auto [u, v] = inverse->apply(point.x, point.y);
  // With an identity matrix and a height of 792, page point (100, 700) becomes display point (100,
  // 92).
  return Point{u, frame.height - v};
}

base::Result<Point, Error> display_to_page(const cos::Document& document, std::uint64_t page, Point point) {
  VL_TRY(const DisplayFrame frame, display_frame(document, page));
  VL_CHECK(check_point(point));
  // The flip comes first here, since to_page expects y to point up: display y 92 at height 792
  // gives 700 again.
  const auto [x, y] = frame.to_page.apply(point.x, frame.height - point.y);
  const Point result{x, y};
  // The transform can carry an accepted point out of range, so the result is checked too.
  VL_CHECK(check_point(result));
  return result;
}

}  // namespace vl::measure
