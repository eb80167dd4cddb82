// The functions of giflib that the GIF reader calls. giflib is opened the
// first time a GIF is read, which few runs ask for. It is the system's copy,
// so its security updates reach us.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <gif_lib.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::create::detail {

// clang-format off
#define VL_GIFLIB_CALLS(X)   \
  X(DGifOpen)                \
  X(DGifCloseFile)           \
  X(DGifGetRecordType)       \
  X(DGifGetExtension)        \
  X(DGifGetExtensionNext)    \
  X(DGifGetImageDesc)        \
  X(DGifGetLine)             \
  X(GifErrorString)
// clang-format on

struct Giflib {
  VL_GIFLIB_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// giflib's functions, or why the system's library could not be opened.
const base::Result<Giflib, std::string>& giflib();

}  // namespace vl::create::detail
