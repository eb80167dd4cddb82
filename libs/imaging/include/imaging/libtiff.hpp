// The functions of libtiff that the TIFF writer and the TIFF picture
// reader call. Built with shared libraries (the default), libtiff (and with
// it the WebP, Zstandard, LZMA, LERC and JBIG libraries it links) is opened
// the first time a TIFF is written or read, which few runs ask for. A build
// with VL_STATIC_DEPS links it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <tiffio.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::imaging {

// clang-format off
#define VL_LIBTIFF_CALLS(X)               \
  X(TIFFOpenOptionsAlloc)                 \
  X(TIFFOpenOptionsFree)                  \
  X(TIFFOpenOptionsSetErrorHandlerExtR)   \
  X(TIFFOpenOptionsSetWarningHandlerExtR) \
  X(TIFFClientOpenExt)                    \
  X(TIFFClose)                            \
  X(TIFFSetField)                         \
  X(TIFFDefaultStripSize)                 \
  X(TIFFWriteScanline)                    \
  X(TIFFGetField)                         \
  X(TIFFGetFieldDefaulted)                \
  X(TIFFIsTiled)                          \
  X(TIFFLastDirectory)                    \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc)  \
  X(TIFFReadDirectory)                    \
  X(TIFFReadScanline)                     \
  X(TIFFReadTile)                         \
  X(TIFFScanlineSize)                     \
  X(TIFFScanlineSize64)                   \
  X(TIFFTileRowSize)                      \
  X(TIFFTileSize)
// clang-format on

struct Libtiff {
  VL_LIBTIFF_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// libtiff's functions, or why the system's library could not be opened.
const base::Result<Libtiff, std::string>& libtiff();

}  // namespace vl::imaging
