// A Scale as stored in PDF files: a rectilinear measure dictionary whose
// axes and quantities are NumberFormat arrays. Reading accepts only what a
// Scale can hold: one unit per quantity, decimal or rounded display, the
// same unit for coordinates and distances.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "measure/error.hpp"
#include "measure/records.hpp"

namespace vl::measure {

struct NumberFormat {
  std::string unit;
  double factor = 1;
  std::uint8_t precision = 2;
};

// [<< /Type /NumberFormat /U /C /F [/D] /FD true /SS () >>].
cos::Object number_format_array(std::string_view unit, double factor, std::uint8_t precision);
// Fails as Scale::validate does.
base::Result<cos::Dictionary, Error> measure_dict(const Scale& scale);
base::Result<NumberFormat, Error> read_number_format(const cos::Document& document, const cos::Dictionary& measure,
                                                     std::string_view key);
// measure direct or a reference.
base::Result<Scale, Error> read_scale(const cos::Document& document, const cos::Object& measure);
// A string stored directly under key, as text; empty otherwise.
std::string text_entry(const cos::Dictionary& dict, std::string_view key);
// [x0 y0 x1 y1] as reals.
cos::Object real_array(double x0, double y0, double x1, double y1);

}  // namespace vl::measure
