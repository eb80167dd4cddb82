// Small conversions the engine and its front ends share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "engine/edit_context.hpp"

namespace vl::engine {

// Bytes as text: UTF-8 when they are valid UTF-8, else one PDFDocEncoding
// character per byte.
std::string text_from_bytes(base::ByteSpan bytes);

// A title that says nothing about the document: "untitled" in any case, or
// one starting with "about:", "blob:" or "data:" (after trimming).
bool is_placeholder_title(std::string_view title);

// Year, month and day of a PDF date ("D:" optional); none when a part is
// missing or not a number. No range check.
std::optional<CivilDate> pdf_date_ymd(std::string_view text);

// The local time's offset from UTC now, in seconds.
std::int64_t local_utc_offset();

}  // namespace vl::engine
