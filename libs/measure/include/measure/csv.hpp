// Measurements as CSV (UTF-8, CRLF): a header line, then one line per
// measurement. Text cells are quoted, and a text a spreadsheet would run as
// a formula gets a leading apostrophe.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "measure/records.hpp"

namespace vl::measure {

std::string export_csv(std::span<const Measurement> measurements);
std::string csv_cell(std::string_view text);

}  // namespace vl::measure
