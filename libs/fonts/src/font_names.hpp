// PDF names the font readers look up, spelled once.
#pragma once

#include <string_view>

namespace fonts::detail::names {

inline constexpr std::string_view kAscent = "Ascent";
inline constexpr std::string_view kBaseEncoding = "BaseEncoding";
inline constexpr std::string_view kBaseFont = "BaseFont";
inline constexpr std::string_view kDescendantFonts = "DescendantFonts";
inline constexpr std::string_view kDescent = "Descent";
inline constexpr std::string_view kDifferences = "Differences";
// The width of CIDs that /W does not list; the key is in capitals, unlike the constant's name.
inline constexpr std::string_view kDw = "DW";
inline constexpr std::string_view kEncoding = "Encoding";
// The code that the first entry of /Widths belongs to: with 32 here, code 65 has its width at
// index 33.
inline constexpr std::string_view kFirstChar = "FirstChar";
inline constexpr std::string_view kFlags = "Flags";
inline constexpr std::string_view kFontBBox = "FontBBox";
inline constexpr std::string_view kFontDescriptor = "FontDescriptor";
inline constexpr std::string_view kFontMatrix = "FontMatrix";
inline constexpr std::string_view kFontName = "FontName";
inline constexpr std::string_view kFontWeight = "FontWeight";
inline constexpr std::string_view kItalicAngle = "ItalicAngle";
// A value of /Encoding or /BaseEncoding, not a key; the same holds for kWinAnsiEncoding.
inline constexpr std::string_view kMacRomanEncoding = "MacRomanEncoding";
// A descriptor entry, for codes outside the range of /Widths.
inline constexpr std::string_view kMissingWidth = "MissingWidth";
inline constexpr std::string_view kSubtype = "Subtype";
inline constexpr std::string_view kToUnicode = "ToUnicode";
// Widths by CID in a composite font, in groups rather than one per entry: [10 [500 600]] gives CID
// 10 the width 500 and CID 11 the width 600.
inline constexpr std::string_view kW = "W";
inline constexpr std::string_view kWidths = "Widths";
inline constexpr std::string_view kWinAnsiEncoding = "WinAnsiEncoding";

// /Subtype values that change how a font is read.
inline constexpr std::string_view kType0 = "Type0";
inline constexpr std::string_view kType1 = "Type1";
inline constexpr std::string_view kType3 = "Type3";

}  // namespace fonts::detail::names
