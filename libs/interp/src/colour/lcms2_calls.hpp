// The functions of lcms2 that ICC-based colour spaces call. lcms2 is opened
// the first time a document uses an ICC profile: a program that reads
// text, information or structure, or draws pages without profiles, never
// loads it. It is the system's copy, so its security updates reach us.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <lcms2.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::interp::detail {

// clang-format off
#define VL_LCMS2_CALLS(X)     \
  X(cmsOpenProfileFromMem)    \
  X(cmsCloseProfile)          \
  X(cmsGetColorSpace)         \
  X(cmsCreate_sRGBProfile)    \
  X(cmsCreateTransform)       \
  X(cmsDeleteTransform)       \
  X(cmsDoTransform)
// clang-format on

struct Lcms2 {
  VL_LCMS2_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// lcms2's functions, or why the system's library could not be opened (said
// once in the log).
const base::Result<Lcms2, std::string>& lcms2();

}  // namespace vl::interp::detail
