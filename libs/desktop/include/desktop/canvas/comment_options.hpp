// The option buttons of the current comment tool (keep the tool, colour,
// fill, opacity, line thickness), which change the tool's saved default
// look, and the colour widgets they share with other panels: the
// fill-colour button and the fill picker.
#pragma once

#include <cstdint>
#include <optional>

#include "annot/rgb.hpp"
#include "desktop/color_swatches.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::comments {

// The colour as the toolkit's draw lists take it, opaque; channels outside
// 0..1 are held to it.
std::uint32_t to_color32(const annot::Rgb& colour);

// A 32 x 32 button showing the fill, or a red stroke for none.
Widgets::PaintedPress fill_colour_button(Widgets& widgets, const std::optional<annot::Rgb>& fill);

// None: nothing picked this frame; else the fill picked, none for no fill.
// Disabled, it shows the choices and picks nothing.
std::optional<std::optional<annot::Rgb>> fill_picker(Widgets& widgets, const std::optional<annot::Rgb>& current,
                                                     const theme::Palette& palette, bool enabled = true);

// The buttons one below the other, size points square, with their popups.
void tool_options(Widgets& widgets, CommentTool tool, CommentStyles& styles, bool& keep_tool, float size,
                  const theme::Palette& palette);

}  // namespace vl::desktop::comments
