// One table of an OpenType (sfnt) file, found through its table directory.
#pragma once

#include <optional>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::fonts::detail {

// The bytes of the table tagged tag (four characters, such as "CFF "),
// inside file; none when file is no sfnt, lacks the table, or its
// directory or the table reaches past the end.
std::optional<base::ByteSpan> opentype_table(base::ByteSpan file, std::string_view tag);

}  // namespace vl::fonts::detail
