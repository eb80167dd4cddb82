// The Unicode map of a font as it loads: for simple fonts the text of each
// one-byte code from the base encoding corrected by /Differences, and for
// every font its ToUnicode CMap. Never fails; damaged values are skipped.
#pragma once

#include <array>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "fonts/unicode_map.hpp"

namespace vl::fonts {

// Base encodings: the Unicode code point of each code, 0 for none.
// StandardEncoding (149 codes; quoteright at 0x27, quoteleft at 0x60).
extern const std::array<char32_t, 256> kStandardEncoding;
// Windows code page 1252 for 0x20..0x7E and 0x80..0xFF (five holes).
extern const std::array<char32_t, 256> kWinAnsiEncoding;
// Mac OS Roman for 0x20..0x7E and 0x80..0xFF (0xDB is the euro sign).
extern const std::array<char32_t, 256> kMacRomanEncoding;

// A composite font gets only its ToUnicode mappings. Any base encoding name
// other than WinAnsiEncoding and MacRomanEncoding, and none, reads as the
// standard table.
UnicodeMap read_encoding(const cos::Document& document, const cos::Dictionary& font, bool composite);

}  // namespace vl::fonts
