// The functions of fontconfig that the lookup of installed faces calls.
// fontconfig is opened the first time text needs a face of the installed
// fonts, which only new documents of text outside WinAnsiEncoding do. It
// is the system's copy, so its security updates reach us.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::fonts::detail {

// clang-format off
#define VL_FONTCONFIG_CALLS(X)            \
  X(FcCharSetAddChar)                     \
  X(FcCharSetCreate)                      \
  X(FcCharSetDestroy)                     \
  X(FcCharSetHasChar)                     \
  X(FcConfigDestroy)                      \
  X(FcConfigSubstitute)                   \
  X(FcDefaultSubstitute)                  \
  X(FcFontSetDestroy)                     \
  X(FcFontSort)                           \
  X(FcInitLoadConfigAndFonts)             \
  X(FcPatternAddCharSet)                  \
  X(FcPatternAddInteger)                  \
  X(FcPatternAddString)                   \
  X(FcPatternCreate)                      \
  X(FcPatternDestroy)                     \
  X(FcPatternGetBool)                     \
  X(FcPatternGetCharSet)                  \
  X(FcPatternGetInteger)                  \
  X(FcPatternGetString)
// clang-format on

struct Fontconfig {
  VL_FONTCONFIG_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// The file name the dynamic linker knows the library by.
inline constexpr const char* kFontconfigFile = "libfontconfig.so.1";

// fontconfig's functions, or why the system's library could not be opened.
const base::Result<Fontconfig, std::string>& fontconfig();

}  // namespace vl::fonts::detail
