// Date pictures (MM/DD/YYYY, m/d/yy): the ISO dates of XFA data shown and
// typed as a picture says. Only year, month and day; letters in either case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::xfa::data {

// Runs of y, m or d (any case) as one lower-case token; every other
// character a token of its own.
std::vector<std::string> date_tokens(std::string_view picture);
// "2024-03-07" shown by the picture; a value that is not three numbers
// joined by "-" is shown as it is.
std::string format_date(std::string_view value, std::string_view picture);
// Typed text read by the picture as an ISO date; none when it does not fit
// or names no real day (02/31 and 02/29 of a common year included).
std::optional<std::string> parse_date(std::string_view text, std::string_view picture);
// The picture of the AFDate_FormatEx call in the field's format action.
std::optional<std::string> field_date_picture(const cos::Document& document, cos::ObjectId field);

}  // namespace vl::xfa::data
