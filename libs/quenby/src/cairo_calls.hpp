// The functions of cairo that the renderer calls. Built with shared
// libraries (the default), cairo (and with it pixman, fontconfig and the X
// libraries) is opened the first time a page is drawn: a program that
// reads text, information or structure only never loads it. A build with
// VL_STATIC_DEPS links it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <cairo.h>

#include "base/system_library.hpp"

namespace vl::quenby::detail {

// clang-format off
#define VL_CAIRO_CALLS(X)                 \
  X(cairo_clip)                           \
  X(cairo_clip_extents)                   \
  X(cairo_close_path)                     \
  X(cairo_create)                         \
  X(cairo_curve_to)                       \
  X(cairo_destroy)                        \
  X(cairo_fill)                           \
  X(cairo_format_stride_for_width)        \
  X(cairo_get_group_target)               \
  X(cairo_get_line_width)                 \
  X(cairo_get_matrix)                     \
  X(cairo_identity_matrix)                \
  X(cairo_image_surface_create)           \
  X(cairo_image_surface_create_for_data)  \
  X(cairo_image_surface_get_data)         \
  X(cairo_image_surface_get_format)       \
  X(cairo_image_surface_get_height)       \
  X(cairo_image_surface_get_stride)       \
  X(cairo_image_surface_get_width)        \
  X(cairo_line_to)                        \
  X(cairo_mask)                           \
  X(cairo_mask_surface)                   \
  X(cairo_matrix_init_translate)          \
  X(cairo_move_to)                        \
  X(cairo_new_path)                       \
  X(cairo_paint)                          \
  X(cairo_paint_with_alpha)               \
  X(cairo_pattern_create_for_surface)     \
  X(cairo_pattern_destroy)                \
  X(cairo_pattern_set_extend)             \
  X(cairo_pattern_set_filter)             \
  X(cairo_pattern_set_matrix)             \
  X(cairo_pop_group)                      \
  X(cairo_pop_group_to_source)            \
  X(cairo_push_group)                     \
  X(cairo_rectangle)                      \
  X(cairo_restore)                        \
  X(cairo_save)                           \
  X(cairo_set_antialias)                  \
  X(cairo_set_dash)                       \
  X(cairo_set_fill_rule)                  \
  X(cairo_set_line_cap)                   \
  X(cairo_set_line_join)                  \
  X(cairo_set_line_width)                 \
  X(cairo_set_matrix)                     \
  X(cairo_set_miter_limit)                \
  X(cairo_set_operator)                   \
  X(cairo_set_source)                     \
  X(cairo_set_source_rgba)                \
  X(cairo_set_source_surface)             \
  X(cairo_set_tolerance)                  \
  X(cairo_stroke)                         \
  X(cairo_surface_destroy)                \
  X(cairo_surface_flush)                  \
  X(cairo_surface_get_device_offset)      \
  X(cairo_surface_set_device_offset)      \
  X(cairo_surface_get_type)               \
  X(cairo_surface_mark_dirty)             \
  X(cairo_surface_status)
// clang-format on

struct Cairo {
  VL_CAIRO_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// Opens cairo and fills the table. Without it no page can be drawn: when
// the system's library cannot be opened, the process ends with the dynamic
// linker's message, as it would have at start had the program been linked
// with it.
const Cairo& load_cairo();

// cairo's functions; inline, as the renderer calls them for every path
// segment.
inline const Cairo& cairo() {
  static const Cairo& table = load_cairo();
  return table;
}

}  // namespace vl::quenby::detail
