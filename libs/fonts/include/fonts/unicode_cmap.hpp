// The predefined CMaps whose codes are the text itself (UniJIS-UCS2-H,
// UniGB-UTF16-V, UniKS-UTF8-H …): the encoding form a CMap name gives and
// a code read back as its character. Text in a font with such an encoding
// reads without any table of the font's character collection. Pure
// functions; safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl::fonts {

// Encoding form of a Unicode CMap.
enum class CmapEncoding { Ucs2, Utf16, Utf8, Utf32 };

// The form named by a Unicode CMap of either writing mode ("Uni", a
// collection, the form, optional variants, "-H" or "-V"); none for other
// names.
std::optional<CmapEncoding> unicode_cmap_form(std::string_view name);

// The character of a code as string bytes of that form give it (the bytes
// high first, as a CMap reads them), or none when they are no character:
// a lone surrogate, a malformed UTF-8 sequence, a value past U+10FFFF.
std::optional<char32_t> unicode_cmap_char(CmapEncoding form, std::uint32_t code, std::size_t length);

}  // namespace vl::fonts
