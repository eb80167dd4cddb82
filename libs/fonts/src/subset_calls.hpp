// The functions of HarfBuzz's subsetter that embedding a face's subset
// calls (with the few of HarfBuzz itself it needs, found through the
// subsetter, which depends on it). Opened the first time a subset is made.
// It is the system's copy, so its security updates reach us.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <hb-subset.h>
#include <hb.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::fonts::detail {

// clang-format off
#define VL_SUBSET_CALLS(X)                \
  X(hb_blob_create)                       \
  X(hb_blob_destroy)                      \
  X(hb_blob_get_data)                     \
  X(hb_face_create)                       \
  X(hb_face_destroy)                      \
  X(hb_face_reference_blob)               \
  X(hb_set_add)                           \
  X(hb_subset_input_create_or_fail)       \
  X(hb_subset_input_destroy)              \
  X(hb_subset_input_set_flags)            \
  X(hb_subset_input_unicode_set)          \
  X(hb_subset_or_fail)
// clang-format on

struct Subsetter {
  VL_SUBSET_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// The file name the dynamic linker knows the library by.
inline constexpr const char* kSubsetterFile = "libharfbuzz-subset.so.0";

// The subsetter's functions, or why the system's library could not be
// opened.
const base::Result<Subsetter, std::string>& subsetter();

}  // namespace vl::fonts::detail
