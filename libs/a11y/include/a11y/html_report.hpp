// A check's report as one self-contained HTML page: summary counts and a
// table per category. Every text that can hold arbitrary characters is
// escaped, so document-supplied text always shows as text.
#pragma once

#include <string>
#include <string_view>

#include "a11y/rules.hpp"

namespace vl::a11y {

// & < > and the double quotation mark as entities, the ampersand first.
std::string html_escape(std::string_view text);

// file_name and created are shown as given (escaped).
std::string html_report(const Report& report, std::string_view file_name, std::string_view created);

}  // namespace vl::a11y
