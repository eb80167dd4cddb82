// The "Format text" section, the one editor of a text format wherever
// text is edited: the paragraph being edited in place, an added text
// item, the open text box and the format new text gets. Family and size,
// bold and italic, the alignment, the preset colours and a note on what
// the standard fonts draw.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/models/text_format.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop {

inline constexpr std::array<double, 14> kTextSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};

// "12 pt", "11.5 pt".
std::string size_label(double size);

// The section over the format; the new format only when the user changed
// it this frame.
std::optional<TextFormat> format_text_section(Widgets& widgets, const theme::Palette& palette,
                                              const TextFormat& format);

// A side-panel note in small text, wrapped to the room there is.
void small_note(Widgets& widgets, std::string_view text, const theme::Colour& colour);

}  // namespace vl::desktop
