// Drawing a page into a device: its content, then its annotations.
#pragma once

#include "cos/object.hpp"
#include "interp/context.hpp"
#include "interp/device.hpp"
#include "interp/page.hpp"

namespace vl::interp {

// Interprets the page's content streams into device. Bad content is skipped
// with warnings; the device's layers are balanced when it returns.
void draw_page(const Page& page, Context& context, Device& device);

// draw_page, then the annotation pass with the same context and device:
// each visible annotation's normal appearance, scaled into its rectangle,
// and highlights without a usable appearance from their quadrilaterals.
void draw_page_annotations(const Page& page, Context& context, Device& device);

// A highlight annotation drawn from /QuadPoints and /C with its /CA and the
// Multiply blend mode; nothing when those are unusable.
void draw_highlight_fallback(const cos::Dictionary& annotation, Context& context, Device& device);

}  // namespace vl::interp
