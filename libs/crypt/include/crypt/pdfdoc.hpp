// PDFDocEncoding (ISO 32000-1, Annex D): the one-byte character set of text
// strings without a byte-order mark.
#pragma once

#include <cstdint>
#include <optional>

namespace vl::crypt {

// Never fails: the undefined 0x9F reads as U+FFFD.
char32_t pdfdoc_to_char(std::uint8_t byte);
// The byte standing for c, or none (U+FFFD included).
std::optional<std::uint8_t> char_to_pdfdoc(char32_t c);

}  // namespace vl::crypt
