// The functions of HarfBuzz that Arabic shaping and run shaping call. HarfBuzz (with
// GLib, PCRE2 and Graphite behind it) is opened the first time the shaping
// face is prepared, which only added Arabic text needs, or a run is shaped
// (the window showing Telugu). It is the system's
// copy, so its security updates reach us.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <hb.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::fonts::detail {

// clang-format off
#define VL_HARFBUZZ_CALLS(X)              \
  X(hb_blob_create)                       \
  X(hb_blob_destroy)                      \
  X(hb_buffer_add_utf8)                   \
  X(hb_buffer_create)                     \
  X(hb_buffer_destroy)                    \
  X(hb_buffer_get_glyph_infos)            \
  X(hb_buffer_get_glyph_positions)        \
  X(hb_buffer_guess_segment_properties)   \
  X(hb_buffer_set_cluster_level)          \
  X(hb_buffer_set_direction)              \
  X(hb_buffer_set_script)                 \
  X(hb_face_create)                       \
  X(hb_face_destroy)                      \
  X(hb_face_get_glyph_count)              \
  X(hb_font_create)                       \
  X(hb_font_destroy)                      \
  X(hb_font_get_nominal_glyph)            \
  X(hb_font_make_immutable)               \
  X(hb_shape)
// clang-format on

struct Harfbuzz {
  VL_HARFBUZZ_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// The file name the dynamic linker knows the library by.
inline constexpr const char* kHarfbuzzFile = "libharfbuzz.so.0";

// The table filled from the library of that file name, or why it or one
// of its functions is missing.
base::Result<Harfbuzz, std::string> load_harfbuzz(const char* file_name);

// HarfBuzz's functions, or why the system's library could not be opened.
const base::Result<Harfbuzz, std::string>& harfbuzz();

}  // namespace vl::fonts::detail
