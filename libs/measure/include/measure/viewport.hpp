// Page viewports: rectangles of a page, listed in its VP array, each with a
// scale of its own, so one drawing sheet can hold details at several
// scales; and the conversions between page space and display coordinates
// (from the displayed page's top-left corner, y down, in points times the
// page's UserUnit).
#pragma once

#include <cstdint>
#include <string>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/rect.hpp"
#include "measure/error.hpp"
#include "measure/records.hpp"

namespace vl::measure {

// The last viewport in VP containing the point, else inches (UserUnit / 72
// per point, precision 2).
base::Result<Scale, Error> scale_at(const cos::Document& document, std::uint64_t page, Point point);
// Appends a viewport to the page. An indirect VP array shared by several
// pages is not changed: the page gets a direct copy of its own.
base::Status<Error> add_viewport(cos::Document& document, std::uint64_t page, const cos::Rect& rect,
                                 const std::string& name, const Scale& scale);
base::Result<Point, Error> page_to_display(const cos::Document& document, std::uint64_t page, Point point);
base::Result<Point, Error> display_to_page(const cos::Document& document, std::uint64_t page, Point point);

}  // namespace vl::measure
