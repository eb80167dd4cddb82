// The ZapfDingbats font's glyph names (a1 to a206) and built-in encoding as
// Unicode dingbats: a check mark reads as ✔, not as the letter of its code.
// Constant data; safe on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl::fonts::detail {

// The dingbat of a ZapfDingbats glyph name; none for other names.
std::optional<char32_t> dingbats_name_unicode(std::string_view name);

// Code to character in the font's built-in encoding; 0 for unused codes.
const std::array<char32_t, 256>& dingbats_encoding();

}  // namespace vl::fonts::detail
