// Owning handles for cairo objects.
#pragma once

#include "cairo_calls.hpp"

#include <memory>

namespace vl::quenby::detail {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { detail::cairo().cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { detail::cairo().cairo_destroy(c); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { detail::cairo().cairo_pattern_destroy(p); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoContext = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A mask rendered once and shared by the draws that use it.
using SharedSurface = std::shared_ptr<cairo_surface_t>;
inline SharedSurface share(cairo_surface_t* s) { return SharedSurface(s, SurfaceDeleter{}); }

}  // namespace vl::quenby::detail
