// What the wrapper widgets' files share: measuring and drawing their texts
// with the marks a font may lack stood in for, and the sizes two families
// use.
#pragma once

#include <imgui.h>

#include <array>
#include <string>
#include <string_view>

#include "desktop/palette.hpp"
#include "desktop/theme_fonts.hpp"

namespace vl::desktop::widget_parts {

constexpr float kToolText = 13;
// In a button of the toolkit's height, beside its text buttons, an icon a
// little larger than the text.
constexpr float kTextIcon = 1.25f;

std::array<float, 4> last_item_rect();
ImVec2 text_size(const theme::Font& font, std::string_view text);
void draw_text(ImVec2 at, const theme::Font& font, ImU32 colour, std::string_view text);
// Faded as the toolkit fades its own disabled widgets.
ImU32 shade(const theme::Colour& colour, bool enabled);
// The part of a label before its "##" id suffix.
std::string_view shown_part(std::string_view label);
// Stand-ins for the few marks the program's texts use that a font may lack,
// and runs that need shaping as their shaped glyphs (shaped_for_drawing).
std::string drawable(std::string_view text);
// The toolkit's label for a widget of that text: what the font can draw of
// it shown, the text itself kept as the id.
std::string toolkit_label(const std::string& text);
std::string ellipsis();
// How wide one line of the text is in the current font.
float line_width(std::string_view text);
// A field's width narrowed to the room left on its line (Widgets::room_left),
// never below two lines of controls; widths of 0 or less (the toolkit's
// own) stay.
float field_width(float width);

}  // namespace vl::desktop::widget_parts
