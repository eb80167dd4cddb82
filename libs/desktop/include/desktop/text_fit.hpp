// Shortening a text to fit: characters taken off its end (or its start)
// one at a time (never inside one), each candidate ending (or starting) in
// the ellipsis; a text kept
// to one line, and how wide a line is in a font of the theme.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vl::desktop {

namespace theme {
struct Font;
}

// The first candidate that fits, the ellipsis alone when none does.
std::string shorten_to_fit(std::string_view text, std::string_view ellipsis,
                           const std::function<bool(std::string_view)>& fits);
// The same from the other end: characters taken off the text's start, the
// ellipsis before what is left, so that its end stays (names that share a
// long beginning).
std::string shorten_start_to_fit(std::string_view text, std::string_view ellipsis,
                                 const std::function<bool(std::string_view)>& fits);

// The text with each control character (C0, DEL, C1: line breaks, tabs)
// as a space, so that a name from a document draws as one line.
std::string one_line(std::string_view text);

// How wide one line of the text is in the font (window points).
float text_width(const theme::Font& font, std::string_view text);

}  // namespace vl::desktop
