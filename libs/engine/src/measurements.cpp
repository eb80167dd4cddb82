// The measuring reads of a session, on its parsed document.
#include "engine/session.hpp"
#include "measure/viewport.hpp"

namespace vl::engine {

namespace {

// Shared by all the reads below, which return it when the session holds no parsed document.
const char* kUnreadable = "the document can't be read";

// Replaces a measure error by its text, since the session's reads report plain strings; a value is
// moved through unchanged.
template <typename T>
base::Result<T, std::string> text_error(base::Result<T, measure::Error> r) {
  if (!r.ok()) return base::err(r.error().fmt());
  return std::move(r).value();
}

}  // namespace

// The list is returned directly, without text_error, unlike the reads below.
base::Result<measure::MeasurementList, std::string> Document::measurements() const {
  if (!parsed_) return base::err(std::string(kUnreadable));
  return measure::list_measurements(parsed_->document);
}

// Takes a point as well as a page, because the scale is looked up at that place on the page.
base::Result<measure::Scale, std::string> Document::page_scale(std::size_t page, measure::Point point) const {
  if (!parsed_) return base::err(std::string(kUnreadable));
  return text_error(measure::scale_at(parsed_->document, page, point));
}

base::Result<measure::snap::SnapGeometry, std::string> Document::snap_geometry(std::size_t page) const {
  if (!parsed_) return base::err(std::string(kUnreadable));
  return text_error(measure::snap::collect_page_geometry(parsed_->document, page));
}

// The names cross here: this method's page point is the library's display point, and its PDF point
// is the library's page point. The method below goes the opposite way.
base::Result<measure::Point, std::string> Document::page_point_to_pdf(std::size_t page, measure::Point point) const {
  if (!parsed_) return base::err(std::string(kUnreadable));
  return text_error(measure::display_to_page(parsed_->document, page, point));
}

base::Result<measure::Point, std::string> Document::pdf_point_to_page(std::size_t page, measure::Point point) const {
  if (!parsed_) return base::err(std::string(kUnreadable));
  return text_error(measure::page_to_display(parsed_->document, page, point));
}

}  // namespace vl::engine
