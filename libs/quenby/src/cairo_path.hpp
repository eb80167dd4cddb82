// Paths handed to cairo: emitted as they are, or, when they reach far
// outside the canvas, flattened and cut to a guard band first, because
// cairo keeps coordinates in 24.8 fixed point.
#pragma once

#include "cairo_calls.hpp"

#include "content/matrix.hpp"
#include "cos/rect.hpp"
#include "interp/path.hpp"

namespace vl::quenby::detail {

// Appends the path, mapped by transform into device space, to cr's current
// path (cr's own transform must be the identity). Fill geometry: closed
// polygons are cut so the filled area inside the band is unchanged.
void append_fill_path(cairo_t* cr, const interp::Path& path, const content::Matrix& transform, double width,
                      double height);

// Appends the path in user space (cr's transform maps it to the device)
// when its device box stays inside the band; false when it does not.
bool append_user_path(cairo_t* cr, const interp::Path& path, const content::Matrix& transform, double width,
                      double height);

// Appends the path's segments, flattened, mapped to the device and each cut
// to the band, as separate open pieces: strokes that reach too far.
void append_cut_segments(cairo_t* cr, const interp::Path& path, const content::Matrix& transform, double width,
                         double height);

// The box (x0 ≤ x1, y0 ≤ y1) moved out to the whole pixels it touches; an
// edge a rounding error past a pixel boundary stays on it.
cos::Rect whole_pixels_touched(const cos::Rect& box);

// The band: the canvas grown by kGuardBand on every side.
cos::Rect guard_band(double width, double height);

}  // namespace vl::quenby::detail
