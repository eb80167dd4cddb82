// The functions of TurboJPEG that the JPEG writer calls. Built with shared
// libraries (the default), TurboJPEG is opened the first time a JPEG is
// written. A build with VL_STATIC_DEPS links it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <turbojpeg.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::imaging::detail {

// clang-format off
#define VL_TURBOJPEG_CALLS(X)             \
  X(tjCompress2)                          \
  X(tjDestroy)                            \
  X(tjFree)                               \
  X(tjGetErrorStr2)                       \
  X(tjInitCompress)
// clang-format on

struct Turbojpeg {
  VL_TURBOJPEG_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// The file name the dynamic linker knows the library by.
inline constexpr const char* kTurbojpegFile = "libturbojpeg.so.0";

// The table filled from the library of that file name, or why it or one
// of its functions is missing.
base::Result<Turbojpeg, std::string> load_turbojpeg(const char* file_name);

// TurboJPEG's functions, or why the system's library could not be opened.
const base::Result<Turbojpeg, std::string>& turbojpeg();

}  // namespace vl::imaging::detail
