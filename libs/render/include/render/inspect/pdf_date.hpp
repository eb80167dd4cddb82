// PDF dates for display.
#pragma once

#include <string>
#include <string_view>

namespace vl::render::inspect {

// "D:YYYYMMDDHHmm..." as "YYYY-MM-DD HH:mm" (seconds and zone dropped); any
// text without twelve digits after the optional "D:" comes back unchanged.
std::string format_pdf_date(std::string_view text);

}  // namespace vl::render::inspect
