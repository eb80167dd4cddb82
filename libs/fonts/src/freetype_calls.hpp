// The functions of FreeType that parsed fonts call. FreeType (with libpng
// and libbrotlidec behind it) is opened the first time a font program is
// parsed: text that needs only codes, widths and Unicode maps never loads
// it. It is the system's copy, so its security updates reach us. A build
// with VL_STATIC_DEPS links it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_CID_H
#include FT_FONT_FORMATS_H

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::fonts::detail {

// clang-format off
#define VL_FREETYPE_CALLS(X)              \
  X(FT_Done_Face)                         \
  X(FT_Done_FreeType)                     \
  X(FT_Get_Advance)                       \
  X(FT_Get_CID_From_Glyph_Index)          \
  X(FT_Get_CID_Is_Internally_CID_Keyed)   \
  X(FT_Get_Char_Index)                    \
  X(FT_Get_Font_Format)                   \
  X(FT_Get_Glyph_Name)                    \
  X(FT_Get_Name_Index)                    \
  X(FT_Get_Sfnt_Table)                    \
  X(FT_Init_FreeType)                     \
  X(FT_Load_Glyph)                        \
  X(FT_New_Memory_Face)                   \
  X(FT_Outline_Decompose)                 \
  X(FT_Set_Char_Size)                     \
  X(FT_Set_Charmap)
// clang-format on

struct Freetype {
  VL_FREETYPE_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// The file name the dynamic linker knows the library by.
inline constexpr const char* kFreetypeFile = "libfreetype.so.6";

// The table filled from the library of that file name, or why it or one
// of its functions is missing.
base::Result<Freetype, std::string> load_freetype(const char* file_name);

// FreeType's functions, or why the system's library could not be opened.
const base::Result<Freetype, std::string>& freetype();

}  // namespace vl::fonts::detail
