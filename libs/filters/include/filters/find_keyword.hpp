// Finding a keyword of PDF syntax in raw bytes, for the readers that look
// for where an object or a stream ends.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.hpp"

namespace vl::filters {

// Where keyword first stands in data[from, to) as a word of its own: the
// byte after it is not regular, or there is none. to (clamped to the data)
// when it does not.
std::size_t find_keyword(base::ByteSpan data, std::size_t from, std::size_t to, std::string_view keyword);

}  // namespace vl::filters
