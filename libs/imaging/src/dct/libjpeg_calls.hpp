// The functions of libjpeg (libjpeg-turbo's classic interface) that the
// DCT decoder calls. Built with shared libraries (the default), libjpeg is
// opened the first time a JPEG image is decoded, which text and rewriting
// never need. A build with VL_STATIC_DEPS links it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::imaging::detail {

// clang-format off
#define VL_LIBJPEG_CALLS(X)               \
  X(jpeg_CreateDecompress)                \
  X(jpeg_calc_output_dimensions)          \
  X(jpeg_destroy_decompress)              \
  X(jpeg_finish_decompress)               \
  X(jpeg_mem_src)                         \
  X(jpeg_read_header)                     \
  X(jpeg_read_scanlines)                  \
  X(jpeg_start_decompress)                \
  X(jpeg_std_error)
// clang-format on

struct Libjpeg {
  VL_LIBJPEG_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// The file name the dynamic linker knows the library by.
inline constexpr const char* kLibjpegFile = "libjpeg.so." VL_SYSTEM_CALL_NAME(JPEG_LIB_VERSION);

// The table filled from the library of that file name, or why it or one
// of its functions is missing.
base::Result<Libjpeg, std::string> load_libjpeg(const char* file_name);

// libjpeg's functions, or why the system's library could not be opened.
const base::Result<Libjpeg, std::string>& libjpeg();

}  // namespace vl::imaging::detail
